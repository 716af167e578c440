// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the lines of a text and sums the advances of their bytes, chunk by chunk.

#include "TextLines.h"

#include <algorithm>

int64_t NextTabStop(int64_t X, int TabWidth)
{
    const int64_t Tab = std::max(TabWidth, 1);
    return ((X + Tab / 10) / Tab + 1) * Tab;
}

namespace {

int64_t Advance(const TAdvances& Advances, int64_t X, unsigned char Byte)
{
    return Byte == '\t' ? NextTabStop(X, Advances.TabWidth) : X + Advances.Width[Byte];
}

}  // namespace

TTextLines::TTextLines(const AnsiString& Text, const TAdvances& Advances) : FText(Text), FAdvances(Advances)
{
    int Offset = 0;
    int64_t X = 0;
    bool AfterCr = false;
    FText.ForEachChunk([&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length; ++Index, ++Offset) {
            const auto Byte = static_cast<unsigned char>(Bytes[Index]);
            if (Byte == '\n' && AfterCr) {
                FStarts.back() = Offset + 1;  // the LF of a CR LF ends the line begun by its CR
                AfterCr = false;
                continue;
            }
            AfterCr = Byte == '\r';
            if (IsLineEndByte(Byte)) {
                FLongestWidth = std::max(FLongestWidth, X);
                X = 0;
                FStarts.push_back(Offset + 1);
                continue;
            }
            X = Advance(FAdvances, X, Byte);
        }
    });
    FLongestWidth = std::max(FLongestWidth, X);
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
    const auto After = std::upper_bound(FStarts.begin(), FStarts.end(), Offset);
    return static_cast<int>(After - FStarts.begin()) - 1;
}

int64_t TTextLines::XOfOffset(int Line, int Offset) const
{
    int64_t X = 0;
    ForEachPiece(FText, LineStart(Line), std::min(Offset, LineEnd(Line)), [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length; ++Index)
            X = Advance(FAdvances, X, static_cast<unsigned char>(Bytes[Index]));
    });
    return X;
}

int TTextLines::FirstOffsetReaching(int Line, int64_t X, int64_t& StartX) const
{
    const int Start = LineStart(Line);
    const int End = LineEnd(Line);
    int Offset = Start;
    int64_t At = 0;
    bool Found = false;
    ForEachPiece(FText, Start, End, [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length && !Found; ++Index) {
            const int64_t Next = Advance(FAdvances, At, static_cast<unsigned char>(Bytes[Index]));
            if (Next > X) {
                Found = true;
                break;
            }
            At = Next;
            ++Offset;
        }
    });
    StartX = At;
    return Offset;
}

int TTextLines::OffsetAtX(int Line, int64_t X) const
{
    int64_t StartX = 0;
    const int Offset = FirstOffsetReaching(Line, X, StartX);
    if (Offset >= LineEnd(Line))
        return Offset;
    const int64_t EndX = Advance(FAdvances, StartX, FText.Byte(Offset));
    return X - StartX < EndX - X ? Offset : Offset + 1;
}
