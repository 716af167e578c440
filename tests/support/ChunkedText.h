// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts whose chunks a test chooses: the rope's sizes set for a while, and a text of given chunks.
#pragma once

#include "AnsiString.h"
#include "ByteTexts.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// Sets the rope's sizes for as long as it lives, then puts the previous ones back.
class TRopeSizesSet {
public:
    explicit TRopeSizesSet(const TRopeSizes& Sizes) : FBefore(Rope::Sizes()) { Rope::SetSizes(Sizes); }
    ~TRopeSizesSet() { Rope::SetSizes(FBefore); }
    TRopeSizesSet(const TRopeSizesSet&) = delete;
    TRopeSizesSet& operator=(const TRopeSizesSet&) = delete;

private:
    const TRopeSizes FBefore;
};

// The pieces a text is held in, in order.
inline std::vector<std::string> ChunksOf(const AnsiString& Text)
{
    std::vector<std::string> Chunks;
    Text.ForEachChunk([&](const char* Bytes, std::size_t Length) { Chunks.emplace_back(Bytes, Length); });
    return Chunks;
}

// The text held in exactly these chunks, none empty: with nothing joined, "a\r" and "\nb" stay two
// chunks, however short.
inline AnsiString ChunkedText(const std::vector<std::string>& Pieces)
{
    TRopeSizes Sizes = Rope::Sizes();
    for (const std::string& Piece : Pieces)
        Sizes.Chunk = std::max(Sizes.Chunk, static_cast<int>(Piece.size()));
    Sizes.Joined = 0;
    const TRopeSizesSet Unjoined(Sizes);
    AnsiString Text;
    for (const std::string& Piece : Pieces)
        Text += AnsiOf(Piece);
    if (ChunksOf(Text) != Pieces)
        throw std::logic_error("ChunkedText: the pieces did not stay chunks (an empty piece?)");
    return Text;
}
