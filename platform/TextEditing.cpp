// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Edits the control's text, moves over its characters and words and keeps the steps to undo.

#include "TextEditing.h"

#include "CodePage.h"
#include "Summary.h"

#include <algorithm>
#include <cctype>

namespace {

// The kinds of characters a word movement tells apart.
enum { Blank, LineEnd, WordCharacter, Punctuation };

int KindOf(unsigned char Byte)
{
    if (Byte == '\r' || Byte == '\n')
        return LineEnd;
    if (Byte <= ' ')
        return Blank;
    if (Byte >= 0x80 || std::isalnum(Byte) || Byte == '_')
        return WordCharacter;
    return Punctuation;
}

// Kept with the chunks, so that a new text is counted on several threads at once and the count
// of a text asked again, or of a part of it, reads only the chunks it has not met.
class TUtf8LengthSummary : public TSummary<size_t> {
public:
    size_t Of(const char* Bytes, size_t Length) const override { return AnsiToUtf8Length(Bytes, Length); }
    size_t Join(const size_t& Left, const size_t& Right) const override { return Left + Right; }
};

}  // namespace

size_t Utf8LengthOf(const AnsiString& Text)
{
    static const TUtf8LengthSummary Summary;
    return Text.Summarize(Summary);
}

size_t TTextEditing::Utf8LengthAfter(int From, int To, const AnsiString& Inserted) const
{
    return FUtf8Length - Utf8LengthOf(FText.SubString(From, To - From)) + Utf8LengthOf(Inserted);
}

void TTextEditing::Assign(const AnsiString& Text)
{
    FText = Text;
    FUtf8Length = Utf8LengthOf(Text);
    FSelection = TSelection();
    FSteps.clear();
    FUndone = 0;
    FStepOpen = false;
}

void TTextEditing::Select(int Anchor, int Caret)
{
    FSelection = {Anchor, Caret};
}

// Typing goes on where the typing before it stopped; a deletion of one character goes on where
// the one before it was made, from either side.
bool TTextEditing::Continues(const TStep& Step, int From, int To, TEditKind Kind) const
{
    if (!FStepOpen || Kind == TEditKind::Other || Step.Kind != Kind)
        return false;
    if (Kind == TEditKind::Typing)
        return From == To && From == Step.SelectionAfter.Caret;
    return To == Step.From || From == Step.From;
}

void TTextEditing::Replace(int From, int To, const AnsiString& Inserted, TEditKind Kind)
{
    FSteps.resize(FSteps.size() - FUndone);
    FUndone = 0;
    const bool Coalesced = !FSteps.empty() && Continues(FSteps.back(), From, To, Kind);
    if (Coalesced) {
        // Typing goes on behind the typing before; a deletion takes the bytes before or after
        // those deleted before: the step stays one change in one place.
        TTextChange& Change = FSteps.back().Change;
        Change.From = std::min(Change.From, From);
        Change.Removed += To - From;
        Change.Inserted += Inserted.Length();
    } else {
        FSteps.push_back({FText, FSelection, FUtf8Length, {}, {}, 0, Kind, From, {From, To - From, Inserted.Length()}});
    }
    FUtf8Length = Utf8LengthAfter(From, To, Inserted);
    FText = FText.Replaced(From, To - From, Inserted);
    const int Caret = From + Inserted.Length();
    FSelection = {Caret, Caret};
    TStep& Step = FSteps.back();
    Step.After = FText;
    Step.SelectionAfter = FSelection;
    Step.Utf8After = FUtf8Length;
    Step.From = From;
    FStepOpen = Kind != TEditKind::Other;
}

TTextChange TTextEditing::Undo()
{
    if (!CanUndo())
        return {};
    ++FUndone;
    const TStep& Step = FSteps[FSteps.size() - FUndone];
    FText = Step.Before;
    FSelection = Step.SelectionBefore;
    FUtf8Length = Step.Utf8Before;
    FStepOpen = false;
    return {Step.Change.From, Step.Change.Inserted, Step.Change.Removed};
}

TTextChange TTextEditing::Redo()
{
    if (!CanRedo())
        return {};
    const TStep& Step = FSteps[FSteps.size() - FUndone];
    --FUndone;
    FText = Step.After;
    FSelection = Step.SelectionAfter;
    FUtf8Length = Step.Utf8After;
    FStepOpen = false;
    return Step.Change;
}

int TTextEditing::NextPosition(int Offset) const
{
    if (Offset >= FText.Length())
        return FText.Length();
    if (FText.Byte(Offset) == '\r' && Offset + 1 < FText.Length() && FText.Byte(Offset + 1) == '\n')
        return Offset + 2;
    return Offset + 1;
}

int TTextEditing::PreviousPosition(int Offset) const
{
    if (Offset <= 0)
        return 0;
    if (Offset >= 2 && FText.Byte(Offset - 1) == '\n' && FText.Byte(Offset - 2) == '\r')
        return Offset - 2;
    return Offset - 1;
}

int TTextEditing::KindAt(int Offset) const
{
    return KindOf(FText.Byte(Offset));
}

int TTextEditing::NextWordStart(int Offset) const
{
    const int Length = FText.Length();
    if (Offset >= Length)
        return Length;
    const int Kind = KindAt(Offset);
    while (Offset < Length && KindAt(Offset) == Kind)
        ++Offset;
    while (Offset < Length && KindAt(Offset) == Blank)
        ++Offset;
    return Offset;
}

int TTextEditing::PreviousWordStart(int Offset) const
{
    while (Offset > 0 && KindAt(Offset - 1) == Blank)
        --Offset;
    if (Offset == 0)
        return 0;
    const int Kind = KindAt(Offset - 1);
    while (Offset > 0 && KindAt(Offset - 1) == Kind)
        --Offset;
    return Offset;
}

TSelection TTextEditing::WordAround(int Offset) const
{
    // At the end of a word or a line, the word before.
    const int Length = FText.Length();
    const bool Inside = Offset < Length && KindAt(Offset) != LineEnd;
    if (!Inside && (Offset == 0 || KindAt(Offset - 1) == LineEnd))
        return {Offset, Offset};
    const int Kind = Inside ? KindAt(Offset) : KindAt(Offset - 1);
    int Start = Offset;
    while (Start > 0 && KindAt(Start - 1) == Kind)
        --Start;
    int End = Offset;
    while (End < Length && KindAt(End) == Kind)
        ++End;
    return {Start, End};
}
