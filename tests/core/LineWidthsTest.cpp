// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves the line widths' laws and seeks on random texts in random chunks, against a walk byte by byte.

#include "LineWidths.h"

#include "ByteTexts.h"
#include "ChunkedText.h"
#include "PlainLines.h"
#include "SizesSet.h"
#include "SummaryLaws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

void PrintTo(const TRunWidth& Run, std::ostream* Out)
{
    *Out << "{" << Run.Before;
    if (Run.HasTab)
        *Out << " tab " << Run.Between << " tab " << Run.After;
    *Out << "}";
}

void PrintTo(const TLineWidths& Widths, std::ostream* Out)
{
    *Out << "{length " << Widths.Length << ", first ";
    PrintTo(Widths.First, Out);
    if (Widths.Ends) {
        *Out << ", widest " << Widths.Widest << ", last ";
        PrintTo(Widths.Last, Out);
    }
    *Out << "}";
}

namespace {

// The x of each offset of the line, its end included, walked from the line's start.
std::vector<std::int64_t> PlainXs(const std::string& Bytes, const TPlainLine& Line, const TAdvances& Advances)
{
    std::vector<std::int64_t> Xs{0};
    for (int Offset = Line.Start; Offset < Line.End; ++Offset) {
        const auto Byte = static_cast<unsigned char>(Bytes[Offset]);
        Xs.push_back(Byte == '\t' ? (Xs.back() + Advances.TabWidth / 10) / Advances.TabWidth * Advances.TabWidth +
                                        Advances.TabWidth
                                  : Xs.back() + Advances.Width[Byte]);
    }
    return Xs;
}

std::int64_t PlainLongest(const std::string& Bytes, const TAdvances& Advances)
{
    std::int64_t Longest = 0;
    for (const TPlainLine& Line : PlainLines(Bytes))
        Longest = std::max(Longest, PlainXs(Bytes, Line, Advances).back());
    return Longest;
}

// Bytes rich in TABs, line ends of every kind and pairs of them, and bytes of no width.
std::string RandomText(std::mt19937& Engine, int Length)
{
    return RandomBytes(Engine, std::string("\r\n\t\tabW \0", 9), Length);
}

// Fonts whose tab widths round a tenth of a tab down to nothing, to one pixel and to several.
std::vector<TAdvances> Fonts()
{
    std::vector<TAdvances> Fonts;
    std::mt19937 Engine(21);
    for (const int TabWidth : {1, 7, 8, 13, 56, 80}) {
        TAdvances Advances;
        for (int& Width : Advances.Width)
            Width = std::uniform_int_distribution<int>(1, 12)(Engine);
        Advances.Width['\0'] = 0;
        Advances.Width['\r'] = Advances.Width['\n'] = 0;
        Advances.TabWidth = TabWidth;
        Fonts.push_back(Advances);
    }
    return Fonts;
}

}  // namespace

TEST(LineWidths, TheTabRuleSkipsAStopCloserThanATenthOfATab)
{
    const struct {
        std::int64_t X;
        int TabWidth;
        std::int64_t Stop;
    } Cases[] = {
        {0, 80, 80}, {71, 80, 80}, {72, 80, 160}, {79, 80, 160}, {80, 80, 160}, {0, 8, 8}, {7, 8, 8}, {8, 8, 16},
        {5, 1, 6},   {0, 0, 1},    {int64_t{3} << 40, 8, (int64_t{3} << 40) + 8},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(NextTabStop(Case.X, Case.TabWidth), Case.Stop) << Case.X << " with tabs of " << Case.TabWidth;
}

// Join(Of(X), Of(Y)) is Of(X Y) at every seam, in a TAB's run and in a CR LF, the empty text is
// the identity on both sides, and the widest line is the one a walk finds.
TEST(LineWidths, TheJoinOfTwoPiecesIsTheWidthsOfBothAtEverySeam)
{
    std::mt19937 Engine(22);
    for (const TAdvances& Font : Fonts()) {
        const TLineWidthsSummary Widths(Font);
        for (int Round = 0; Round < 150; ++Round) {
            const std::string Bytes = RandomText(Engine, Round % 30);
            ASSERT_EQ(Widths.Longest(AnsiOf(Bytes)), PlainLongest(Bytes, Font)) << '"' << Bytes << '"';
            ASSERT_TRUE(JoinsToWholeAtEverySeam(Widths, Bytes, Widths.Of(Bytes.data(), Bytes.size())));
        }
    }
}

TEST(LineWidths, JoinIsAssociative)
{
    std::mt19937 Engine(23);
    for (const TAdvances& Font : Fonts()) {
        const auto RandomPiece = [&] { return RandomText(Engine, std::uniform_int_distribution<int>(0, 6)(Engine)); };
        EXPECT_TRUE(JoinIsAssociative(TLineWidthsSummary(Font), 1000, RandomPiece)) << "tabs of " << Font.TabWidth;
    }
}

// A text in random chunks and edited at random, with the tree cut small: its widest line, the x
// of every offset and the offset reaching beyond every x are those a walk through its bytes finds,
// and every value kept with a node is the one of that node's bytes.
TEST(LineWidths, SeeksThroughEditsAgreeWithAWalk)
{
    const TRopeSizesSet Small({16, 4, 6});
    std::mt19937 Engine(24);
    for (const TAdvances& Font : Fonts()) {
        const TLineWidthsSummary Widths(Font);
        std::string Bytes = RandomText(Engine, 120);
        AnsiString Text = ChunkedText(RandomPieces(Engine, Bytes, 16));
        for (int Edit = 0; Edit < 25; ++Edit) {
            ASSERT_EQ(Widths.Longest(Text), PlainLongest(Bytes, Font)) << "edit " << Edit;
            for (const TPlainLine& Line : PlainLines(Bytes)) {
                const std::vector<std::int64_t> Xs = PlainXs(Bytes, Line, Font);
                // Each seek also from a known point of the line, which it uses where it lies before.
                const int NearAt = std::uniform_int_distribution<int>(0, Line.End - Line.Start)(Engine);
                for (const TLinePoint& Near : {TLinePoint(), TLinePoint{Line.Start + NearAt, Xs[NearAt]}}) {
                    for (int Offset = Line.Start; Offset <= Line.End; ++Offset)
                        ASSERT_EQ(Widths.XInLine(Text, Line.Start, Offset, Near), Xs[Offset - Line.Start])
                            << '"' << Bytes << "\" offset " << Offset << ", near " << Near.Offset;
                    for (std::int64_t X = -1; X <= Xs.back() + 1; ++X) {
                        const auto Reaching = std::upper_bound(Xs.begin() + 1, Xs.end(), X) - 1;
                        std::int64_t StartX = -2;
                        ASSERT_EQ(Widths.FirstReaching(Text, Line.Start, Line.End, X, StartX, Near),
                                  Line.Start + (Reaching - Xs.begin()))
                            << '"' << Bytes << "\" line at " << Line.Start << ", x " << X << ", near " << Near.Offset;
                        ASSERT_EQ(StartX, *Reaching)
                            << '"' << Bytes << "\" line at " << Line.Start << ", x " << X << ", near " << Near.Offset;
                    }
                }
            }
            const int Position = std::uniform_int_distribution<int>(0, Text.Length())(Engine);
            const int Deleted = std::uniform_int_distribution<int>(0, 4)(Engine);
            const std::string Typed = RandomText(Engine, std::uniform_int_distribution<int>(0, 4)(Engine));
            Text = Text.Replaced(Position, Deleted, AnsiOf(Typed));
            Bytes.replace(static_cast<std::size_t>(Position), static_cast<std::size_t>(Deleted), Typed);
        }
        ASSERT_EQ(Text.BrokenInvariant(), "");
    }
}
