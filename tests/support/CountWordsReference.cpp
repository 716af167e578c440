// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts words by carrying out the word rule step by step, as the yardstick for the fast count.

#include "CountWordsReference.h"

#include "ByteTexts.h"
#include "Lists.h"

#include <cstddef>
#include <string>

namespace {

bool IsBlank(char C)
{
    const unsigned char Byte = static_cast<unsigned char>(C);
    return Byte >= 1 && Byte <= 32;
}

bool IsWordCharacter(char C)
{
    const unsigned char Byte = static_cast<unsigned char>(C);
    return Byte >= 33 && Byte != ',';
}

// The text's own copy, with every space before the first NUL byte turned into a comma.
std::string SpacesToCommas(const AnsiString& Text)
{
    std::string Copy = BytesOf(Text);
    for (std::size_t I = 0; I < Copy.size() && Copy[I] != '\0'; ++I)
        if (Copy[I] == ' ')
            Copy[I] = ',';
    return Copy;
}

class TItemReader {
public:
    explicit TItemReader(const std::string& Text) : FText(Text), FEnd(Text.find('\0'))
    {
        if (FEnd == std::string::npos)
            FEnd = Text.size();
    }

    void GatherItems(TStringList& Items)
    {
        SkipBlanks();
        while (FCursor < FEnd) {
            Items.Add(FText[FCursor] == '"' ? ReadQuotedItem() : ReadUnquotedItem());
            SkipBlanks();
            if (FCursor < FEnd && FText[FCursor] == ',') {
                if (FCursor + 1 == FEnd)
                    Items.Add(AnsiString());
                ++FCursor;
                SkipBlanks();
            }
        }
    }

private:
    void SkipBlanks()
    {
        while (FCursor < FEnd && IsBlank(FText[FCursor]))
            ++FCursor;
    }

    AnsiString ReadUnquotedItem()
    {
        const std::size_t Start = FCursor;
        while (FCursor < FEnd && IsWordCharacter(FText[FCursor]))
            ++FCursor;
        return AnsiOf(FText.substr(Start, FCursor - Start));
    }

    // The cursor stands on the opening double quote.
    AnsiString ReadQuotedItem()
    {
        std::string Value;
        for (std::size_t I = FCursor + 1; I < FEnd; ++I) {
            if (FText[I] != '"') {
                Value += FText[I];
            } else if (I + 1 < FEnd && FText[I + 1] == '"') {
                Value += '"';
                ++I;
            } else {
                FCursor = I + 1;
                return AnsiOf(Value);
            }
        }
        // No closing double quote: the item is the rest, less its last byte.
        FCursor = FEnd;
        if (!Value.empty())
            Value.pop_back();
        return AnsiOf(Value);
    }

    const std::string& FText;
    std::size_t FEnd;
    std::size_t FCursor = 0;
};

}  // namespace

int CountWordsReference(AnsiString Text)
{
    const std::string Copy = SpacesToCommas(Text);
    TStringList Items;
    TItemReader(Copy).GatherItems(Items);
    int Count = 0;
    for (int I = 0; I < Items.Count(); ++I)
        if (!Items.Strings(I).IsEmpty())
            ++Count;
    return Count;
}
