// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts whose chunks a test chooses: a text of given chunks and the chunks of a text.
#pragma once

#include "AnsiString.h"
#include "ByteTexts.h"
#include "SizesSet.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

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
