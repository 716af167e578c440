// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers, inside the layer, the edit control's text with its selection, words and undo history.

#pragma once

#include "AnsiString.h"

#include <cstddef>
#include <vector>

// How many bytes the text takes in UTF-8, as the capacity of the edit control is counted.
size_t Utf8LengthOf(const AnsiString& Text);

// A selection from its anchor to the caret; empty when both are the same.
struct TSelection {
    int Anchor = 0;
    int Caret = 0;

    int Start() const { return Anchor < Caret ? Anchor : Caret; }
    int End() const { return Anchor < Caret ? Caret : Anchor; }
    bool IsEmpty() const { return Anchor == Caret; }
    bool operator==(const TSelection& Other) const { return Anchor == Other.Anchor && Caret == Other.Caret; }
};

// A change of a text: the bytes From to From + Removed became Inserted bytes.
struct TTextChange {
    int From = 0;
    int Removed = 0;
    int Inserted = 0;
};

// What an edit was, for the undo history: characters typed one after the other go back as one
// step, and so do characters deleted one by one with Backspace or Delete; every other edit is a
// step of its own.
enum class TEditKind { Typing, CharacterDeletion, Other };

// The text of an edit control and what the user did to it. Every version of the text is an
// AnsiString sharing its chunks with the one before, so the history keeps whole texts and costs
// no copy. A CR LF is one character: no position lies between its two bytes.
class TTextEditing {
public:
    const AnsiString& Text() const { return FText; }
    const TSelection& Selection() const { return FSelection; }
    // The bytes the text takes in UTF-8, kept up to date at every edit.
    size_t Utf8Length() const { return FUtf8Length; }
    // The same for the text that replacing the bytes From to To by Inserted would make.
    size_t Utf8LengthAfter(int From, int To, const AnsiString& Inserted) const;

    // A new text, with the caret at its start and nothing to undo.
    void Assign(const AnsiString& Text);
    void Select(int Anchor, int Caret);
    // Replaces the bytes From to To by Inserted and puts the caret after them.
    void Replace(int From, int To, const AnsiString& Inserted, TEditKind Kind);
    // Ends the step under way: the next edit starts one of its own.
    void CloseStep() { FStepOpen = false; }

    bool CanUndo() const { return FUndone < FSteps.size(); }
    bool CanRedo() const { return FUndone > 0; }
    // Each step is one change of the text in one place, which these return.
    TTextChange Undo();
    TTextChange Redo();

    // The positions one character on either side, a CR LF taken whole.
    int NextPosition(int Offset) const;
    int PreviousPosition(int Offset) const;
    // Where the word movement of the keyboard lands: forward past the run of one kind of
    // characters and the blanks after it, backward past blanks and then a run.
    int NextWordStart(int Offset) const;
    int PreviousWordStart(int Offset) const;
    // The run of one kind of characters around Offset, as a double-click selects it.
    TSelection WordAround(int Offset) const;

private:
    struct TStep {
        AnsiString Before;
        TSelection SelectionBefore;
        size_t Utf8Before;
        AnsiString After;
        TSelection SelectionAfter;
        size_t Utf8After;
        TEditKind Kind;
        int From;  // where its last edit started
        TTextChange Change;  // from Before to After
    };

    bool Continues(const TStep& Step, int From, int To, TEditKind Kind) const;
    int KindAt(int Offset) const;

    AnsiString FText;
    TSelection FSelection;
    size_t FUtf8Length = 0;
    std::vector<TStep> FSteps;
    size_t FUndone = 0;  // steps at the end of FSteps undone, ready to redo
    bool FStepOpen = false;
};
