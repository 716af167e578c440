// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the widths of a text's lines in a font's advances as a summary kept with its chunks, and the seeks by x.

#pragma once

#include "AnsiString.h"
#include "Summary.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The x of the tab stop a TAB at X goes on to: a stop closer than a tenth of the tab width is
// skipped, so that a TAB always leaves some room.
std::int64_t NextTabStop(std::int64_t X, int TabWidth);

// How wide each byte is drawn in a font: in the code page every character is one byte and one
// glyph, so a piece of a line is as wide as the sum of its bytes' advances, except that a TAB goes
// on to the next tab stop. CR and LF end lines and take no room.
struct TAdvances {
    std::array<int, 256> Width{};
    int TabWidth = 8;

    // The x behind the byte drawn at X.
    std::int64_t After(std::int64_t X, unsigned char Byte) const
    {
        return Byte == '\t' ? NextTabStop(X, TabWidth) : X + Width[Byte];
    }
};

// How a piece of a line without a line end moves x on: by its width where it has no TAB, else to
// the stop its first TAB reaches from there, on by whole tab widths to the stop of its last TAB,
// and on by the width behind that. Tab stops lie at whole tab widths, so what lies between the
// first TAB and the last moves x the same from every stop.
struct TRunWidth {
    bool HasTab = false;
    std::int64_t Before = 0;   // the width before the first TAB, or the whole width without one
    std::int64_t Between = 0;  // from the stop of the first TAB to the stop of the last
    std::int64_t After = 0;    // the width behind the last TAB

    std::int64_t From(std::int64_t X, int TabWidth) const
    {
        return HasTab ? NextTabStop(X + Before, TabWidth) + Between + After : X + Before;
    }
    bool operator==(const TRunWidth& Other) const;
};

// The widths of the lines of a piece of text, lines as the line facts count them (CR LF, a lone
// CR and a lone LF each end one). The pieces before the first line end and behind the last are
// parts of lines that go on in the pieces around; the lines between start at x 0 and are whole.
// A CR LF split between two pieces reads as two line ends with an empty line between: a line of
// width 0 never changes the widest, so the widths need not tell it apart.
struct TLineWidths {
    int Length = 0;  // bytes
    bool Ends = false;
    TRunWidth First;          // before the first line end (the whole piece without one)
    std::int64_t Widest = 0;  // of the lines with both ends inside the piece
    TRunWidth Last;           // behind the last line end; none without one

    bool operator==(const TLineWidths& Other) const;
    bool operator!=(const TLineWidths& Other) const { return !(*this == Other); }
};

// A place in a line whose x is known: a seek in the same line may walk on from it.
struct TLinePoint {
    int Offset = -1;  // none
    std::int64_t X = 0;
};

// The line widths of texts in one font. Each one made is a summary of its own, which reads every
// text afresh: keep one for as long as the font holds.
class TLineWidthsSummary : public TSummary<TLineWidths> {
public:
    explicit TLineWidthsSummary(const TAdvances& Advances) : FAdvances(Advances) {}

    const TAdvances& Advances() const { return FAdvances; }
    TLineWidths Of(const char* Bytes, std::size_t Length) const override;
    TLineWidths Join(const TLineWidths& Left, const TLineWidths& Right) const override;

    // The width of the widest line of the text.
    std::int64_t Longest(const AnsiString& Text) const;
    // The x of Offset in the line that starts at LineStart, Offset inside that line or at its end.
    // One descent through the text and a read of one chunk at most, as for every seek here; the
    // read starts at Near where Near is a point of the line in that chunk before the place sought.
    std::int64_t XInLine(const AnsiString& Text, int LineStart, int Offset, const TLinePoint& Near = {}) const;
    // The first offset of the line LineStart to LineEnd whose character reaches beyond X, or
    // LineEnd where none does, with the x it starts at.
    int FirstReaching(const AnsiString& Text, int LineStart, int LineEnd, std::int64_t X, std::int64_t& StartX,
                      const TLinePoint& Near = {}) const;

private:
    TRunWidth Then(const TRunWidth& Left, const TRunWidth& Right) const;
    // The x at the end of a beginning of a text, counted from the start of its last line.
    std::int64_t EndX(const TLineWidths& Widths) const;
    // The offset a walk through the chunk found starts at, and its x in the line LineStart on:
    // Near where it lies in the chunk and NearFits, else the chunk's or the line's start.
    std::int64_t WalkStart(const TChunkFound<TLineWidths>& Found, int LineStart, const TLinePoint& Near, bool NearFits,
                           int& WalkFrom) const;

    const TAdvances FAdvances;
};
