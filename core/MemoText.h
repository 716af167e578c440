// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the edit control's ANSI text, kept up to date edit by edit.

#pragma once

#include "AnsiString.h"

#include <cstddef>
#include <string>
#include <vector>

// An edit control's text as the control holds it: UTF-8 in two pieces, on both sides of its gap,
// split between characters.
struct TUtf8Pieces {
    const char* First = nullptr;
    size_t FirstLength = 0;
    const char* Second = nullptr;
    size_t SecondLength = 0;

    size_t Length() const { return FirstLength + SecondLength; }
    // Whether a character begins at Position, or Position is the end.
    bool StartsCharacterAt(size_t Position) const;
    // The number of characters from Begin to End, where the UTF-8 is well-formed.
    size_t CharactersIn(size_t Begin, size_t End) const;
    std::string Copy(size_t Begin, size_t End) const;
};

// The ANSI text of an edit control, kept so that reading it after a keystroke costs the edit
// alone, neither a conversion nor a copy of the whole text. The control tells of each insertion and deletion
// before it happens; from the text known before a single edit and the bytes the edit inserted,
// the new text follows. Anything else (two edits, a split character, malformed UTF-8) has the
// text read whole the next time.
class TMemoText {
public:
    // A place in the control's text, in UTF-8 bytes and in ANSI bytes.
    struct TPlace {
        size_t Utf8 = 0;
        size_t Ansi = 0;
    };

    // The control holds Text now, in well-formed UTF-8. Places, in order, are known places of it
    // from which a position is counted, so that the first edit after a jump into a large text
    // counts a part of it rather than half of it.
    void Assign(const AnsiString& Text, std::vector<TPlace> Places = {});
    void Forget();
    bool Holds(const AnsiString& Value) const { return FKnown && Value == FText; }

    // The control is about to delete Deleted bytes at Position, or to insert Inserted bytes there.
    void BeforeEdit(const TUtf8Pieces& Control, size_t Position, size_t Deleted, size_t Inserted);
    // The text of the control, which holds Control now.
    AnsiString Read(const TUtf8Pieces& Control);

private:
    size_t AnsiPositionOf(const TUtf8Pieces& Control, size_t Position) const;
    AnsiString Edited(const TUtf8Pieces& Control);
    void MovePlaces(size_t AnsiInserted);
    AnsiString Whole(const TUtf8Pieces& Control);

    AnsiString FText;          // the control's text while FKnown; before the edit while FEditPending
    bool FKnown = false;
    bool FWellFormed = false;  // whether the control's UTF-8 was well-formed when FText was taken
    bool FEditPending = false;
    size_t FPosition = 0;      // of the pending edit, in UTF-8 bytes
    size_t FInserted = 0;      // UTF-8 bytes
    size_t FDeleted = 0;       // UTF-8 bytes
    size_t FAnsiPosition = 0;
    size_t FAnsiDeleted = 0;
    TPlace FMark;              // behind the last edit, while FText is known; else the start
    std::vector<TPlace> FPlaces;  // in order, moved along by each edit before them
};
