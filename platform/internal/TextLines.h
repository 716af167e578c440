// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers, inside the layer, the lines of a text and the x positions in them, for the edit control.

#pragma once

#include "AnsiString.h"
#include "LineWidths.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// Whether the byte ends a line: CR LF, LF alone and CR alone each end one.
inline bool IsLineEndByte(unsigned char Byte)
{
    return Byte == '\r' || Byte == '\n';
}

// The lines of one text and where their characters are drawn. Positions are byte offsets; x is
// counted in whole pixels from the start of the line, in 64 bits, so a line of any length is
// measured exactly. No line is stored here: each question is answered from the line facts and
// line widths kept with the text's chunks, in one descent through the text and a read of a chunk
// at most, so its cost grows neither with the text nor with the line. The two lines asked about
// last are remembered until the next edit, as a key asks about the caret's line more than once.
// The last x asked about and the last left edge found are remembered while no edit changes what
// lies before them, and the seeks in their line walk on from them: in a long line a key asks about
// places near the caret and the view's left edge, most of a chunk away from the chunk's start.
class TTextLines {
public:
    TTextLines();
    // With line widths of their own, which read the text afresh.
    TTextLines(const AnsiString& Text, const TAdvances& Advances);
    // With the widths of a font, shared with other texts and kept with their chunks.
    TTextLines(const AnsiString& Text, std::shared_ptr<const TLineWidthsSummary> Widths);
    // Takes the text after an edit that changed nothing before From. Its chunks not made by the
    // edit keep what was known of them.
    void Edit(const AnsiString& Text, int From);

    const AnsiString& Text() const { return FText; }
    const TAdvances& Advances() const { return FWidths->Advances(); }

    int LineCount() const;
    int LineStart(int Line) const { return Known(Line).Start; }
    // The end of the line's characters, before its line end.
    int LineEnd(int Line) const { return Known(Line).End; }
    // The offset just after the line end, the next line's start (or the text's end).
    int NextLineStart(int Line) const { return Known(Line).Next; }
    int LineOf(int Offset) const;
    int64_t LongestWidth() const { return FWidths->Longest(FText); }
    int64_t LineWidth(int Line) const { return FWidths->XInLine(FText, LineStart(Line), LineEnd(Line)); }

    // The x where the character at Offset starts, Offset inside Line or at its end.
    int64_t XOfOffset(int Line, int Offset) const;
    // The offset in Line whose x is nearest to X: before a character when X lies in its left half.
    int OffsetAtX(int Line, int64_t X) const;
    // The first offset in Line whose character reaches beyond X, with the x it starts at.
    int FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const;

private:
    struct TKnownLine {
        int Line = -1;
        int Start = 0;
        int End = 0;
        int Next = 0;
        bool IsLast = false;
    };
    // The places of the line, or of the nearest line where there is no such line.
    const TKnownLine& Known(int Line) const;

    struct TKnownX {
        int Line = -1;
        int LineStart = 0;
        TLinePoint Point;
    };

    AnsiString FText;
    std::shared_ptr<const TLineWidthsSummary> FWidths;
    mutable std::array<TKnownLine, 2> FKnown;
    mutable std::size_t FKnownNext = 0;  // the one found next replaces this one
    mutable TKnownX FKnownX;
    mutable TKnownX FKnownLeft;  // the first offset reaching beyond an x, and the x it starts at
};

// Calls Visit(bytes, length) for each piece of the bytes From to To in order; no copy of them.
template <class TVisit>
void ForEachPiece(const AnsiString& Text, int From, int To, TVisit&& Visit)
{
    if (From < To)
        Text.SubString(From, To - From).ForEachChunk(Visit);
}
