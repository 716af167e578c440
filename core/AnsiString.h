// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the system's 8-bit ANSI string, held as shared chunks so that edits stay cheap.

#pragma once

#include "Rope.h"
#include "Summary.h"

#include <memory>
#include <string>

// An 8-bit string in the ANSI code page (Windows-1252). The bytes are held as shared, immutable
// chunks: copies share them, and a string made from another by an edit or a concatenation shares
// every chunk the change leaves alone, so it is made, compared and counted in time that does not
// grow with the text. Length is a byte count, and a string may hold any byte, 0 included, when
// built from pointer and length.
// Where the chunks end is not where the pieces ended: pieces of up to Rope::Sizes().Joined bytes
// (512) are joined into one chunk, so AnsiString("a\r") + AnsiString("\nb") is one chunk, and a
// string is built in chunks of Rope::Sizes().Chunk bytes (64 KiB). A test that needs a boundary
// at a given place builds the text with ChunkedText (tests/support/ChunkedText.h).
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* Text);                  // ends at the first NUL byte
    AnsiString(const char* Bytes, int Length);     // keeps every byte
    explicit AnsiString(std::string&& Bytes);      // adopts the bytes without copying them

    int Length() const { return FRope ? FRope->Length() : 0; }
    bool IsEmpty() const { return Length() == 0; }
    // Always NUL-terminated; the bytes stay valid as long as any copy of this string lives. A
    // string of several chunks puts them in a row on the first call, so the keystroke path keeps
    // to the calls below.
    const char* c_str() const { return FRope ? FRope->Terminated() : ""; }
    // The byte at a zero-based index; no range check.
    unsigned char Byte(int Index) const { return FRope ? FRope->Byte(Index) : 0; }
    bool SharesBufferWith(const AnsiString& Other) const { return FRope && FRope == Other.FRope; }
    // For tests: the first rule of the chunk tree this string breaks, or nothing.
    std::string BrokenInvariant() const { return Rope::BrokenInvariant(FRope); }

    // The Count bytes from a zero-based Index, clipped to the string.
    AnsiString SubString(int Index, int Count) const;
    // This string with Deleted bytes at a zero-based Position replaced by Inserted.
    AnsiString Replaced(int Position, int Deleted, const AnsiString& Inserted) const;
    // The machine's run over the bytes from State; see TChunkMachine.
    TChunkMachine::TStep Fold(const TChunkMachine& Machine, int State) const;
    // The summary's value for this text; see TSummary. After an edit only what the edit made is
    // read and joined again.
    template <class TValue>
    TValue Summarize(const TSummary<TValue>& Summary) const { return Rope::Summarize(FRope, Summary); }
    // The first chunk at whose end Reached(value up to there) holds; see Rope::Seek.
    template <class TValue, class TReached>
    TChunkFound<TValue> Seek(const TSummary<TValue>& Summary, const TReached& Reached) const
    {
        return Rope::Seek(FRope, Summary, Reached);
    }
    // Calls Visit(bytes, length) for each chunk in order; no copy of the text.
    template <class TVisit>
    void ForEachChunk(TVisit&& Visit) const { Rope::ForEachChunk(FRope, Visit); }

    bool operator==(const AnsiString& Other) const { return Rope::Equal(FRope, Other.FRope); }
    bool operator!=(const AnsiString& Other) const { return !(*this == Other); }
    AnsiString operator+(const AnsiString& Other) const;
    AnsiString& operator+=(const AnsiString& Other);

private:
    explicit AnsiString(TRope Chunks) : FRope(std::move(Chunks)) {}

    TRope FRope;
};

inline AnsiString operator+(const char* Left, const AnsiString& Right)
{
    return AnsiString(Left) + Right;
}
