#pragma once

#include "Controls.h"

class TMemoEditor;

// A multi-line edit control. Its text is ANSI bytes, kept exactly as given: line ends of every
// kind, tabs and control characters stay as they are, and Enter inserts CR LF. A character typed
// or pasted that the code page can't hold becomes '?', and a 0 byte never enters the control.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* AOwner);

    AnsiString GetText() const;
    // Takes the bytes before the first 0 byte. When the control holds exactly these bytes,
    // nothing happens at all; otherwise the text is replaced (caret at the start, nothing left to
    // undo) and OnChange runs once before this returns.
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
