// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control's text, kept edit by edit, equals converting all of it.

#include "ByteTexts.h"
#include "CodePage.h"
#include "MemoText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Utf8Of(const std::string& Ansi)
{
    return AnsiToUtf8(Ansi.data(), Ansi.size());
}

// The editor's buffer as the text sees it: UTF-8 in two pieces, split where it was edited last,
// or in one when that would split a character.
class TGapBuffer {
public:
    explicit TGapBuffer(const std::string& Utf8) : FBytes(Utf8), FGap(Utf8.size()) {}

    TUtf8Pieces Pieces() const
    {
        const TUtf8Pieces Split{FBytes.data(), FGap, FBytes.data() + FGap, FBytes.size() - FGap};
        if (Split.StartsCharacterAt(FGap))
            return Split;
        return {FBytes.data(), FBytes.size(), nullptr, 0};
    }
    const std::string& Whole() const { return FBytes; }
    size_t Length() const { return FBytes.size(); }

    void Insert(size_t Position, const std::string& Utf8)
    {
        FBytes.insert(Position, Utf8);
        FGap = Position + Utf8.size();
    }
    void Delete(size_t Position, size_t Length)
    {
        FBytes.erase(Position, Length);
        FGap = Position;
    }

private:
    std::string FBytes;
    size_t FGap;
};

// Edits as typing, pasting and undoing make them, and now and then what only a program could
// do through the editor's own interface: a position inside a character, malformed bytes,
// characters the code page lacks, two edits before the text is read.
class TRandomEdits {
public:
    explicit TRandomEdits(unsigned Seed) : FEngine(Seed) {}

    int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FEngine); }

    std::string Ansi(int Length)
    {
        static const std::string Letters = "aeinrst \r\n,\"\xe4\xf6\xfc\xdf\x80\x85\x96\xa0\x81";
        std::string Text;
        for (int I = 0; I < Length; ++I)
            Text += Letters[static_cast<size_t>(Between(0, static_cast<int>(Letters.size()) - 1))];
        return Text;
    }

    std::string Inserted()
    {
        const int Kind = Between(0, 19);
        if (Kind == 0)
            return "\xce\xa9\xf0\x9f\x98\x80";  // outside the code page
        if (Kind == 1)
            return std::string(1, static_cast<char>(Between(0x80, 0xFF)));  // malformed
        return Utf8Of(Ansi(Between(1, Kind < 15 ? 2 : 40)));
    }

    // Anywhere, or (as typing does) close to the last edit, whose place the text remembers.
    size_t Position(const TGapBuffer& Control)
    {
        const int Length = static_cast<int>(Control.Length());
        const int Near = std::clamp(FLast + Between(-4, 4), 0, Length);
        size_t Position = static_cast<size_t>(Between(0, 2) == 0 ? Near : Between(0, Length));
        FLast = static_cast<int>(Position);
        const bool InsideACharacter = Between(0, 29) == 0;
        while (!InsideACharacter && Position > 0 && !Control.Pieces().StartsCharacterAt(Position))
            --Position;
        return Position;
    }

private:
    std::mt19937 FEngine;
    int FLast = 0;
};

void Edit(TMemoText& Text, TGapBuffer& Control, TRandomEdits& Edits)
{
    const size_t Position = Edits.Position(Control);
    if (Edits.Between(0, 1) == 0 && Position < Control.Length()) {
        size_t End = Position + static_cast<size_t>(Edits.Between(1, 6));
        while (End < Control.Length() && !Control.Pieces().StartsCharacterAt(End) && Edits.Between(0, 29) != 0)
            ++End;
        End = std::min(End, Control.Length());
        Text.BeforeEdit(Control.Pieces(), Position, End - Position, 0);
        Control.Delete(Position, End - Position);
    } else {
        const std::string Utf8 = Edits.Inserted();
        Text.BeforeEdit(Control.Pieces(), Position, 0, Utf8.size());
        Control.Insert(Position, Utf8);
    }
}

// Places known in both texts every few characters, as the memo knows them of a text it was given.
std::vector<TMemoText::TPlace> PlacesEvery(size_t Every, const std::string& Ansi)
{
    std::vector<TMemoText::TPlace> Places;
    for (size_t Place = 0; Place < Ansi.size(); Place += Every)
        Places.push_back({AnsiToUtf8Length(Ansi.data(), Place), Place});
    return Places;
}

}  // namespace

// However the control was edited, the text read is what converting all of it gives. Half the
// rounds start with places known every few characters and edit once between reads, so that the
// places are moved along by every edit rather than forgotten after two.
TEST(MemoText, ReadsWhatTheWholeControlConvertsTo)
{
    TRandomEdits Edits(1252);
    for (int Round = 0; Round < 400; ++Round) {
        const std::string Start = Edits.Ansi(Edits.Between(0, 300));
        TGapBuffer Control(Utf8Of(Start));
        TMemoText Text;
        const bool WithPlaces = Round % 2 == 1;
        const size_t Every = static_cast<size_t>(Edits.Between(1, 20));
        Text.Assign(AnsiOf(Start), WithPlaces ? PlacesEvery(Every, Start) : std::vector<TMemoText::TPlace>{});
        for (int Step = 0; Step < 40; ++Step) {
            Edit(Text, Control, Edits);
            if (!WithPlaces && Edits.Between(0, 4) == 0)
                Edit(Text, Control, Edits);
            const AnsiString Expected = Utf8ToAnsi(Control.Whole().data(), Control.Length());
            const AnsiString Read = Text.Read(Control.Pieces());
            ASSERT_EQ(Read, Expected) << "round " << Round << ", step " << Step;
            ASSERT_TRUE(Text.Holds(Read));
        }
    }
}

TEST(MemoText, HoldsOnlyTheTextItKnows)
{
    TMemoText Text;
    const AnsiString Known("Gr\xfc\xdf" "e");
    EXPECT_FALSE(Text.Holds(AnsiString()));
    Text.Assign(Known);
    EXPECT_TRUE(Text.Holds(Known));
    EXPECT_TRUE(Text.Holds(AnsiString("Gr\xfc\xdf" "e")));
    EXPECT_FALSE(Text.Holds(AnsiString("Gr\xfc\xdf")));

    const std::string Utf8 = Utf8Of("Gr\xfc\xdf" "e");
    Text.BeforeEdit(TGapBuffer(Utf8).Pieces(), 0, 1, 0);
    EXPECT_FALSE(Text.Holds(Known)) << "an edit is coming";
    Text.Forget();
    EXPECT_FALSE(Text.Holds(Known));
}
