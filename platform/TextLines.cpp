// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the edit control's questions about lines and x from the summaries kept with the text.

#include "TextLines.h"

#include "LineFacts.h"

#include <algorithm>
#include <utility>

TTextLines::TTextLines() : TTextLines(AnsiString(), TAdvances()) {}

TTextLines::TTextLines(const AnsiString& Text, const TAdvances& Advances)
    : TTextLines(Text, std::make_shared<const TLineWidthsSummary>(Advances))
{
}

TTextLines::TTextLines(const AnsiString& Text, std::shared_ptr<const TLineWidthsSummary> Widths)
    : FText(Text), FWidths(std::move(Widths))
{
}

void TTextLines::Edit(const AnsiString& Text, int, int, int)
{
    FText = Text;
}

int TTextLines::LineCount() const
{
    return FText.Summarize(LineFacts()).Lines();
}

int TTextLines::LineStart(int Line) const
{
    return ::LineStart(FText, Line);
}

int TTextLines::LineEnd(int Line) const
{
    if (Line + 1 >= LineCount())
        return FText.Length();
    int End = LineStart(Line + 1) - 1;
    if (End > LineStart(Line) && FText.Byte(End) == '\n' && FText.Byte(End - 1) == '\r')
        --End;
    return End;
}

int TTextLines::NextLineStart(int Line) const
{
    return Line + 1 < LineCount() ? LineStart(Line + 1) : FText.Length();
}

int TTextLines::LineOf(int Offset) const
{
    return ::LineOf(FText, Offset);
}

int64_t TTextLines::XOfOffset(int Line, int Offset) const
{
    return FWidths->XInLine(FText, LineStart(Line), std::min(Offset, LineEnd(Line)));
}

int TTextLines::FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const
{
    return FWidths->FirstReaching(FText, LineStart(Line), LineEnd(Line), X, StartX);
}

int TTextLines::OffsetAtX(int Line, int64_t X) const
{
    int64_t StartX = 0;
    const int Offset = FirstOffsetReaching(Line, X, StartX);
    if (Offset >= LineEnd(Line))
        return Offset;
    const int64_t EndX = Advances().After(StartX, FText.Byte(Offset));
    return X - StartX < EndX - X ? Offset : Offset + 1;
}
