// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers, inside the layer, the lines of a text and the x positions in them, for the edit control.

#pragma once

#include "AnsiString.h"

#include <array>
#include <cstdint>
#include <vector>

// How wide each byte is drawn in a font: in the code page every character is one byte and one
// glyph, so a piece of a line is as wide as the sum of its bytes' advances, except that a TAB goes
// on to the next tab stop. CR and LF end lines and take no room.
struct TAdvances {
    std::array<int, 256> Width{};
    int TabWidth = 8;
};

// The x of the tab stop a TAB at X goes on to: a stop closer than a tenth of the tab width is
// skipped, so that a TAB always leaves some room.
int64_t NextTabStop(int64_t X, int TabWidth);

// Whether the byte ends a line: CR LF, LF alone and CR alone each end one.
inline bool IsLineEndByte(unsigned char Byte)
{
    return Byte == '\r' || Byte == '\n';
}

// The lines of one text and where their characters are drawn. Positions are byte offsets; x is
// counted in whole pixels from the start of the line, in 64 bits, so a line of any length is
// measured exactly. A question about a line's x walks that line from its start, or from the
// places the last questions found on it: a caret blinking at the far end of a long line, and the
// columns drawn around it, are found again without a walk.
class TTextLines {
public:
    TTextLines() = default;
    TTextLines(const AnsiString& Text, const TAdvances& Advances);
    // Takes Text, which is the text held so far with the bytes From to From + Removed replaced by
    // Inserted bytes: only the lines the edit touched are read again.
    void Edit(const AnsiString& Text, int From, int Removed, int Inserted);

    const AnsiString& Text() const { return FText; }
    const TAdvances& Advances() const { return FAdvances; }

    int LineCount() const { return static_cast<int>(FStarts.size()); }
    int LineStart(int Line) const
    {
        const auto Index = static_cast<size_t>(Line);
        return FStarts[Index] + (Index >= FMovedFrom ? FMovedBy : 0);
    }
    // The end of the line's characters, before its line end.
    int LineEnd(int Line) const;
    // The offset just after the line end, the next line's start (or the text's end).
    int NextLineStart(int Line) const;
    int LineOf(int Offset) const;
    int64_t LongestWidth() const { return FLongestWidth; }
    int64_t LineWidth(int Line) const { return FWidths[static_cast<size_t>(Line)]; }

    // The x where the character at Offset starts, Offset inside Line or at its end.
    int64_t XOfOffset(int Line, int Offset) const;
    // The offset in Line whose x is nearest to X: before a character when X lies in its left half.
    int OffsetAtX(int Line, int64_t X) const;
    // The first offset in Line whose character reaches beyond X, with the x it starts at.
    int FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const;

private:
    struct TPlace {
        int Line = -1;
        int Offset = 0;
        int64_t X = 0;
    };
    // The place to walk from: the known place on Line furthest on, up to the offset and x sought.
    TPlace WalkFrom(int Line, int MaxOffset, int64_t MaxX) const;

    // The starts of the lines after the first that begin inside From to To, and the width of each
    // line piece there, the first from From on, where x is X.
    void Read(int From, int64_t X, int To, std::vector<int>& Starts, std::vector<int64_t>& Widths) const;
    // The first line from Line on that starts at Offset or behind it.
    int FirstLineFrom(int Line, int Offset) const;
    void MoveLinesFrom(size_t Line);

    AnsiString FText;
    TAdvances FAdvances;
    // The line starts from FMovedFrom on lie FMovedBy bytes behind what FStarts holds: typing in
    // one place moves every line behind it, and this moves them all at once.
    std::vector<int> FStarts{0};
    size_t FMovedFrom = 1;
    int FMovedBy = 0;
    std::vector<int64_t> FWidths{0};
    int64_t FLongestWidth = 0;
    // The place the last XOfOffset found, and the one the last FirstOffsetReaching found.
    mutable TPlace FKnownX;
    mutable TPlace FKnownReach;
};

// Calls Visit(bytes, length) for each piece of the bytes From to To in order; no copy of them.
template <class TVisit>
void ForEachPiece(const AnsiString& Text, int From, int To, TVisit&& Visit)
{
    if (From < To)
        Text.SubString(From, To - From).ForEachChunk(Visit);
}
