// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds, edits, compares and counts the 8-bit strings held as shared chunks.

#include "AnsiString.h"

#include <algorithm>
#include <cstring>

// Each string is a handle on a chunk tree, and a null handle reads as the empty string. The
// constructors turn bytes into a tree, while edits build a new one through Rope::Prefix, Suffix
// and Concat and leave the source string as it was. Only += rebinds its own handle, to the result
// of +.
AnsiString::AnsiString(const char* Text)
{
    if (Text && *Text)
        FRope = Rope::Adopt(std::string(Text));
}

AnsiString::AnsiString(const char* Bytes, int Length)
{
    if (Bytes && Length > 0)
        FRope = Rope::Adopt(std::string(Bytes, static_cast<size_t>(Length)));
}

AnsiString::AnsiString(std::string&& Bytes) : FRope(Rope::Adopt(std::move(Bytes))) {}

AnsiString AnsiString::SubString(int Index, int Count) const
{
    const int Begin = std::clamp(Index, 0, Length());
    // Clipping Count to what is left before adding Begin avoids overflow: on five bytes, (3, 10)
    // gives End 5.
    const int End = std::clamp(Count, 0, Length() - Begin) + Begin;
    return AnsiString(Rope::Suffix(Rope::Prefix(FRope, End), Begin));
}

AnsiString AnsiString::Replaced(int Position, int Deleted, const AnsiString& Inserted) const
{
    const int Begin = std::clamp(Position, 0, Length());
    const int End = std::clamp(Deleted, 0, Length() - Begin) + Begin;
    return AnsiString(Rope::Concat(Rope::Concat(Rope::Prefix(FRope, Begin), Inserted.FRope), Rope::Suffix(FRope, End)));
}

TChunkMachine::TStep AnsiString::Fold(const TChunkMachine& Machine, int State) const
{
    // With no chunks to run over, State comes back unchanged and nothing is added.
    return FRope ? FRope->Fold(Machine, State) : TChunkMachine::TStep{0, State};
}

AnsiString AnsiString::operator+(const AnsiString& Other) const
{
    return AnsiString(Rope::Concat(FRope, Other.FRope));
}

AnsiString& AnsiString::operator+=(const AnsiString& Other)
{
    return *this = *this + Other;
}
