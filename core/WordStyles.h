// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The styles taking turns word by word over the edit control's text, so that long lines are fast.
#pragma once

#include <cstddef>

// The styles that take turns over a text (see TMemoEditor::StyleWords in platform/Memo.cpp),
// worked out byte by byte in UTF-8. Words end at spaces and tabs. A word longer than WholeWord
// bytes is cut after them into pieces of PieceCharacters characters, few enough different ones to
// be remembered; a text of many different words is cut into such pieces throughout (WholeWord 0).
class TWordStyles {
public:
    static constexpr size_t LongWord = 32;
    static constexpr size_t PieceCharacters = 2;

    // Goes on after a byte of style Style that ends WordLength bytes of a word.
    TWordStyles(char Style, size_t WordLength, size_t WholeWord)
        : FStyle(Style), FWordLength(WordLength), FWholeWord(WholeWord)
    {
    }

    char Next(char Byte)
    {
        if (Byte == ' ' || Byte == '\t') {
            FWordLength = 0;
            return FStyle;
        }
        const bool WordStart = FWordLength == 0;
        bool Turn = WordStart;
        if (WordStart)
            FPieceLength = 0;
        if (FWordLength >= FWholeWord && (static_cast<unsigned char>(Byte) & 0xC0) != 0x80) {
            Turn = Turn || FPieceLength == 0;
            FPieceLength = (FPieceLength + 1) % PieceCharacters;
        }
        ++FWordLength;
        if (Turn)
            FStyle ^= 1;
        return FStyle;
    }

private:
    char FStyle;
    size_t FWordLength;
    const size_t FWholeWord;
    size_t FPieceLength = 0;
};

// Whether the start of a text has so many different words that the editor could not remember the
// widths of them all.
bool HasManyDifferentWords(const char* Utf8, size_t Length);
