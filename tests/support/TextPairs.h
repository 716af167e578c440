// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers a chunked text beside a plain copy of its bytes, changed alike, for string tests.

#pragma once

#include "AnsiString.h"
#include "ByteTexts.h"
#include "CountWordsReference.h"
#include "WordCount.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A text held in chunks beside a plain copy of its bytes, changed alike: every operation of
// AnsiString is held against the same one on std::string, and after each the chunk tree must keep
// its rules. The numbers that pick the operations come from outside (a seeded engine in the tests,
// the input in the fuzzer). Texts made earlier are kept, so that comparisons meet texts that share
// chunks, also at other places of a text of the same length, and the word count meets chunks
// entered in another state than before. Lengths follow the rope's sizes in force.
class TTextPairs {
public:
    // Draw(Limit) gives a number from 0 to Limit.
    explicit TTextPairs(std::function<int(int)> Draw) : FDraw(std::move(Draw)) {}

    // One operation, drawn; what differs afterwards, or nothing.
    std::string Step()
    {
        switch (FDraw(8)) {
        case 0:
            return Build();
        case 1:
        case 2:
        case 3:
            Edit();
            break;
        case 4:
            Cut();
            break;
        case 5:
            Join();
            break;
        case 6:
            Keep();
            FCurrent = FKept[static_cast<std::size_t>(FDraw(static_cast<int>(FKept.size()) - 1))];
            break;
        case 7:
            Repeat();
            break;
        default:
            return Flattened();
        }
        return Mismatch();
    }

private:
    struct TPair {
        AnsiString Text;
        std::string Bytes;
    };

    int Length() const { return static_cast<int>(FCurrent.Bytes.size()); }

    // Mostly the bytes where the word rule and the line ends turn: double quotes, CR LF, spaces,
    // commas; now and then a NUL byte. Lengths of a keystroke, of up to three times the joining
    // limit, and now and then of more than one whole chunk.
    std::string DrawBytes()
    {
        static const char Alphabet[] = "\"\"\"\"\r\n\r\n  ,,ab\t\x01\xE4\xFF\"\r";
        const TRopeSizes& Sizes = Rope::Sizes();
        const int Kind = FDraw(15);
        const int Length = Kind < 10 ? FDraw(4) : Kind < 15 ? FDraw(3 * Sizes.Joined) : Sizes.Chunk + FDraw(Sizes.Chunk + Sizes.Chunk / 16);
        std::minstd_rand Engine(static_cast<unsigned>(FDraw(1 << 30)) + 1);
        const bool WithNul = FDraw(9) == 0;
        std::string Bytes;
        for (int I = 0; I < Length; ++I) {
            const unsigned Pick = static_cast<unsigned>(Engine());
            Bytes += WithNul && Pick % 97 == 0 ? '\0' : Alphabet[Pick % (sizeof Alphabet - 1)];
        }
        return Bytes;
    }

    void Keep()
    {
        if (FKept.size() == 8)
            FKept.erase(FKept.begin());
        FKept.push_back(FCurrent);
    }

    std::string Build()
    {
        Keep();
        std::string Bytes = DrawBytes();
        switch (FDraw(2)) {
        case 0:
            FCurrent = {AnsiString(Bytes.data(), static_cast<int>(Bytes.size())), Bytes};
            break;
        case 1:
            FCurrent = {AnsiString(std::string(Bytes)), Bytes};
            break;
        default:
            FCurrent = {AnsiString(Bytes.c_str()), std::string(Bytes.c_str())};
        }
        return Mismatch();
    }

    int DrawPosition() { return FDraw(3) == 0 ? Length() : FDraw(Length()); }

    void Edit()
    {
        Keep();
        const int Position = DrawPosition();
        const int Deleted = FDraw(std::min(Length() - Position, FDraw(1) ? 3 : 2000));
        const std::string Inserted = DrawBytes();
        FCurrent.Text = FCurrent.Text.Replaced(Position, Deleted, AnsiOf(Inserted));
        FCurrent.Bytes.replace(static_cast<std::size_t>(Position), static_cast<std::size_t>(Deleted), Inserted);
    }

    void Cut()
    {
        Keep();
        const int Index = FDraw(Length());
        const int Count = FDraw(Length() - Index);
        FCurrent = {FCurrent.Text.SubString(Index, Count),
                    FCurrent.Bytes.substr(static_cast<std::size_t>(Index), static_cast<std::size_t>(Count))};
    }

    // The first bytes of a chunk typed again in front of it, and as many cut from the end: a text
    // of the length of the one kept before, holding that chunk and those after it a little
    // further on, and equal to it up to there in bytes that are the same memory, so a comparison
    // meets the chunk in both texts at once at different offsets inside it.
    void Repeat()
    {
        Keep();
        std::vector<int> Starts;
        int Start = 0;
        FCurrent.Text.ForEachChunk([&](const char*, std::size_t Size) {
            Starts.push_back(Start);
            Start += static_cast<int>(Size);
        });
        if (Starts.empty())
            return;
        const int At = Starts[static_cast<std::size_t>(FDraw(static_cast<int>(Starts.size()) - 1))];
        const int Count = FDraw(std::min(Length() - At, Rope::Sizes().Chunk));
        FCurrent.Text = FCurrent.Text.Replaced(At, 0, FCurrent.Text.SubString(At, Count)).SubString(0, Length());
        FCurrent.Bytes.insert(static_cast<std::size_t>(At), FCurrent.Bytes, static_cast<std::size_t>(At), static_cast<std::size_t>(Count));
        FCurrent.Bytes.resize(FCurrent.Bytes.size() - static_cast<std::size_t>(Count));
    }

    void Join()
    {
        const TPair Other = FKept.empty() ? FCurrent : FKept[static_cast<std::size_t>(FDraw(static_cast<int>(FKept.size()) - 1))];
        Keep();
        if (FDraw(1)) {
            FCurrent.Text += Other.Text;
            FCurrent.Bytes += Other.Bytes;
        } else {
            FCurrent = {Other.Text + FCurrent.Text, Other.Bytes + FCurrent.Bytes};
        }
    }

    std::string Flattened() const
    {
        const char* const Bytes = FCurrent.Text.c_str();
        if (std::string(Bytes, FCurrent.Bytes.size()) != FCurrent.Bytes || Bytes[FCurrent.Bytes.size()] != '\0')
            return "the flattened bytes differ";
        return Mismatch();
    }

    std::string Mismatch() const
    {
        const AnsiString& Text = FCurrent.Text;
        const std::string& Bytes = FCurrent.Bytes;
        if (Text.Length() != Length())
            return "the length differs";
        std::string Chunks;
        Text.ForEachChunk([&](const char* Data, std::size_t Size) { Chunks.append(Data, Size); });
        if (Chunks != Bytes)
            return "the chunks differ";
        const int Stride = std::max(1, Length() / 200);
        for (int Index = 0; Index < Length(); Index += Stride)
            if (Text.Byte(Index) != static_cast<unsigned char>(Bytes[static_cast<std::size_t>(Index)]))
                return "the byte at " + std::to_string(Index) + " differs";
        for (const TPair& Other : FKept)
            if ((Text == Other.Text) != (Bytes == Other.Bytes) || (Other.Text != Text) != (Other.Bytes != Bytes))
                return "the comparison with a kept text differs";
        const int Counted = CountWords(Text);
        const int Expected = CountWordsReference(AnsiOf(Bytes));
        if (Counted != Expected)
            return "CountWords gives " + std::to_string(Counted) + ", the rule " + std::to_string(Expected);
        if (const std::string Broken = Text.BrokenInvariant(); !Broken.empty())
            return "the chunk tree has " + Broken;
        return {};
    }

    std::function<int(int)> FDraw;
    TPair FCurrent;
    std::vector<TPair> FKept;
};
