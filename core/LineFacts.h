// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the lines of a text as a summary kept with its chunks, and the seeks between bytes and lines.

#pragma once

#include "AnsiString.h"
#include "Summary.h"

#include <cstddef>

// The lines of a text as the editor shows them: CR LF, a lone CR and a lone LF each end one, a CR
// LF split between two chunks included, and the bytes behind the last line end are one more
// line, empty where the text ends with a line end. A line's length counts its bytes without its
// line end.
struct TLineFacts {
    int Length = 0;       // bytes
    int Ends = 0;         // line ends
    int First = 0;        // the length of the first line
    int Last = 0;         // of the last line
    int Longest = 0;      // of the longest line
    int LongestLine = 0;  // the zero-based number of the first line of that length
    bool StartsWithLf = false;
    bool EndsWithCr = false;

    int Lines() const { return Ends + 1; }
    bool operator==(const TLineFacts& Other) const;
    bool operator!=(const TLineFacts& Other) const { return !(*this == Other); }
};

class TLineFactsSummary : public TSummary<TLineFacts> {
public:
    TLineFacts Of(const char* Bytes, std::size_t Length) const override;
    TLineFacts Join(const TLineFacts& Left, const TLineFacts& Right) const override;
};

// The line facts every part of the program shares, kept with the chunks of every text asked.
const TLineFactsSummary& LineFacts();

// Where the zero-based line starts, in bytes; a line before the first is the first, one behind the
// last the last. One descent through the text and a read of one chunk.
int LineStart(const AnsiString& Text, int Line);
// The zero-based line that holds the byte at Offset: a line end belongs to the line it ends, and
// the text's length is in its last line. Offsets outside the text are taken as its ends.
int LineOf(const AnsiString& Text, int Offset);
