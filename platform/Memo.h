// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the multi-line edit control, which holds its ANSI text exactly as given.

#pragma once

#include "Controls.h"

#include <climits>
#include <cstddef>

class TMemoEditor;

// A multi-line edit control. Its text is ANSI bytes, kept exactly as given: line ends of every
// kind, tabs and control characters stay as they are, and Enter inserts CR LF. A character typed
// or pasted that the code page can't hold becomes '?', and a 0 byte never enters the control.
// Its capacity is counted in bytes of UTF-8, where a byte from 0x80 up takes two or three, and
// positions in 32 bits: a text or an edit that would need more than its capacity is refused with
// a message, and the text stays as it was.
class TMemo : public TControl {
public:
    // The capacity in bytes of UTF-8. A line one byte longer than the text must still be countable.
    static constexpr size_t MaxCapacity = INT_MAX - 1;

    explicit TMemo(TComponent* AOwner);

    size_t Capacity() const;
    // Lowers the capacity, never above MaxCapacity, so that its boundary can be reached with small
    // texts. A text held already stays.
    void SetCapacity(size_t Utf8Bytes);

    AnsiString GetText() const;
    // Takes the bytes before the first 0 byte. When the control holds exactly these bytes,
    // nothing happens at all; otherwise the text is replaced (caret at the start, nothing left to
    // undo) and OnChange runs once before this returns. A text beyond the capacity raises an
    // Exception and changes nothing.
    void SetText(const AnsiString& Value);
    TProperty<TMemo, AnsiString, &TMemo::GetText, &TMemo::SetText> Text{this};

    // Runs once for every change of the text: each editing action of the user (a key, a paste, a
    // cut, an undo, a menu command) and each assignment of a different text.
    TNotifyEvent OnChange;

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler) override;

private:
    TMemoEditor* FEditor;
};
