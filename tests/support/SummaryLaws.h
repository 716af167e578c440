// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests of summaries random bytes, random chunkings and the checks of a summary's laws.
#pragma once

#include "Summary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

// Length bytes, each picked from the alphabet.
inline std::string RandomBytes(std::mt19937& Engine, const std::string& Alphabet, int Length)
{
    std::uniform_int_distribution<std::size_t> Pick(0, Alphabet.size() - 1);
    std::string Bytes;
    for (int Index = 0; Index < Length; ++Index)
        Bytes += Alphabet[Pick(Engine)];
    return Bytes;
}

// The bytes cut at random places into chunks of 1 to MaxPiece bytes.
inline std::vector<std::string> RandomPieces(std::mt19937& Engine, const std::string& Bytes, int MaxPiece)
{
    std::vector<std::string> Pieces;
    for (std::size_t Start = 0; Start < Bytes.size();) {
        const std::size_t Length = std::uniform_int_distribution<std::size_t>(1, MaxPiece)(Engine);
        Pieces.push_back(Bytes.substr(Start, Length));
        Start += Length;
    }
    return Pieces;
}

// Join(Of(X), Of(Y)) is Whole for the bytes cut anywhere into X and Y, and the empty text's value
// is the identity on both sides of Whole.
template <class TValue>
testing::AssertionResult JoinsToWholeAtEverySeam(const TSummary<TValue>& Summary, const std::string& Bytes,
                                                 const TValue& Whole)
{
    for (std::size_t Seam = 0; Seam <= Bytes.size(); ++Seam) {
        const TValue Left = Summary.Of(Bytes.data(), Seam);
        const TValue Right = Summary.Of(Bytes.data() + Seam, Bytes.size() - Seam);
        if (!(Summary.Join(Left, Right) == Whole))
            return testing::AssertionFailure() << '"' << Bytes << "\" cut at " << Seam << " joins to "
                                               << testing::PrintToString(Summary.Join(Left, Right));
    }
    if (!(Summary.Join(Summary.Empty(), Whole) == Whole) || !(Summary.Join(Whole, Summary.Empty()) == Whole))
        return testing::AssertionFailure() << '"' << Bytes << "\": the empty text's value is no identity";
    return testing::AssertionSuccess();
}

// Join(Join(A, B), C) == Join(A, Join(B, C)) for the values of Rounds triples of pieces, each
// piece made by RandomPiece().
template <class TValue, class TRandomPiece>
testing::AssertionResult JoinIsAssociative(const TSummary<TValue>& Summary, int Rounds, const TRandomPiece& RandomPiece)
{
    for (int Round = 0; Round < Rounds; ++Round) {
        std::string Parts[3];
        TValue Values[3];
        for (int Part = 0; Part < 3; ++Part) {
            Parts[Part] = RandomPiece();
            Values[Part] = Summary.Of(Parts[Part].data(), Parts[Part].size());
        }
        if (!(Summary.Join(Summary.Join(Values[0], Values[1]), Values[2]) ==
              Summary.Join(Values[0], Summary.Join(Values[1], Values[2]))))
            return testing::AssertionFailure() << '"' << Parts[0] << "\" \"" << Parts[1] << "\" \"" << Parts[2] << '"';
    }
    return testing::AssertionSuccess();
}
