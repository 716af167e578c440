// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests the lines of bytes found byte by byte, to check the line seeks against.
#pragma once

#include <string>
#include <vector>

// A line: where it starts, where its line end starts, and where the next line starts (the end of
// the bytes for the last line).
struct TPlainLine {
    int Start;
    int End;
    int Next;

    int Length() const { return End - Start; }
};

// The lines of the bytes, found byte by byte: CR LF, CR and LF each end one, and the bytes behind
// the last line end are one more line.
inline std::vector<TPlainLine> PlainLines(const std::string& Bytes)
{
    const int Size = static_cast<int>(Bytes.size());
    std::vector<TPlainLine> Lines;
    int Start = 0;
    for (int Index = 0; Index < Size; ++Index) {
        if (Bytes[Index] != '\r' && Bytes[Index] != '\n')
            continue;
        const int End = Index;
        if (Bytes[Index] == '\r' && Index + 1 < Size && Bytes[Index + 1] == '\n')
            ++Index;
        Lines.push_back({Start, End, Index + 1});
        Start = Index + 1;
    }
    Lines.push_back({Start, Size, Size});
    return Lines;
}
