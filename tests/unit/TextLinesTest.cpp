// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control's lines and x positions are found right, also after each edit.

#include "ByteTexts.h"
#include "PlainLines.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Every byte one pixel wide but 'W' (five), and tab stops every eight pixels.
TAdvances TestAdvances()
{
    // An advance is the width a byte adds to x, so expected positions can be worked out by hand:
    // in "aW" the a covers 0 to 1 and the W 1 to 6.
    TAdvances Advances;
    Advances.Width.fill(1);
    Advances.Width['W'] = 5;
    // Line end bytes add nothing, so a CR or LF cannot widen the line it closes.
    Advances.Width['\r'] = Advances.Width['\n'] = 0;
    Advances.TabWidth = 8;
    return Advances;
}

// Gathers the starts through the public queries into a plain vector, so that an edited object and
// a fresh one can be compared as a whole, count included.
std::vector<int> StartsOf(const TTextLines& Lines)
{
    std::vector<int> Starts;
    for (int Line = 0; Line < Lines.LineCount(); ++Line)
        Starts.push_back(Lines.LineStart(Line));
    return Starts;
}

std::vector<int64_t> WidthsOf(const TTextLines& Lines)
{
    std::vector<int64_t> Widths;
    for (int Line = 0; Line < Lines.LineCount(); ++Line)
        Widths.push_back(Lines.LineWidth(Line));
    return Widths;
}

TEST(TextLines, FindsLinesOfEveryLineEndKind)
{
    const struct {
        std::string Text;
        std::vector<int> Starts;
        // An end is the offset of the line's CR or LF, or the text's length for the last line.
        // "a\r\nb" thus gives ends 1 and 4, while the next start, 3, lies behind the whole pair. A
        // text closed by a line end has one more, empty line, and an empty text still has one
        // line.
        std::vector<int> Ends;
    } Cases[] = {
        {"", {0}, {0}},
        {"a", {0}, {1}},
        {"a\r\nb", {0, 3}, {1, 4}},
        {"a\nb\rc", {0, 2, 4}, {1, 3, 5}},
        {"\n\r", {0, 1, 2}, {0, 1, 2}},
        {"\r\r\n\n", {0, 1, 3, 4}, {0, 1, 3, 4}},
        {"ab\r\n", {0, 4}, {2, 4}},
        {"ab\r", {0, 3}, {2, 3}},
    };
    const TAdvances Advances = TestAdvances();
    for (const auto& Case : Cases) {
        const TTextLines Lines(AnsiOf(Case.Text), Advances);
        EXPECT_EQ(StartsOf(Lines), Case.Starts) << Case.Text;
        for (int Line = 0; Line < Lines.LineCount(); ++Line) {
            EXPECT_EQ(Lines.LineEnd(Line), Case.Ends[Line]) << Case.Text << " line " << Line;
            // On an empty line start and end are the same offset, so this and the next check then
            // ask the same thing.
            EXPECT_EQ(Lines.LineOf(Case.Starts[Line]), Line) << Case.Text;
            EXPECT_EQ(Lines.LineOf(Case.Ends[Line]), Line) << Case.Text << ": a line end belongs to its line";
        }
    }
}

TEST(TextLines, MeasuresByAdvancesAndTabStops)
{
    const TTextLines Lines(AnsiOf("aW\tb\r\n\t\tc\r\nWWWW"), TestAdvances());
    const struct {
        int Line;
        int Offset;
        int64_t X;
    } Places[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 6}, {0, 3, 8}, {0, 4, 9}, {1, 7, 8}, {1, 8, 16}, {1, 9, 17}, {2, 14, 15}};
    for (const auto& Place : Places) {
        EXPECT_EQ(Lines.XOfOffset(Place.Line, Place.Offset), Place.X) << Place.Offset;
        // The way back is exact because the places listed lie on borders between characters. A tab
        // runs to the next multiple of eight: the one at offset 2 starts at x 6 and ends at 8.
        EXPECT_EQ(Lines.OffsetAtX(Place.Line, Place.X), Place.Offset) << Place.X;
    }
    // The W covers x 1 to 6 with its middle at 3.5, so 3 goes to the offset before it and 4 to the
    // one behind it.
    EXPECT_EQ(Lines.OffsetAtX(0, 3), 1) << "left half of the W";
    EXPECT_EQ(Lines.OffsetAtX(0, 4), 2) << "right half of the W";
    EXPECT_EQ(Lines.OffsetAtX(0, 1000), 4) << "beyond the line's end";
    EXPECT_EQ(Lines.LongestWidth(), 20);
    EXPECT_EQ(WidthsOf(Lines), (std::vector<int64_t>{9, 17, 20}));
}

// A line longer than 32 bits of pixels is measured exactly.
TEST(TextLines, MeasuresALineWiderThanThirtyTwoBits)
{
    TAdvances Advances = TestAdvances();
    Advances.Width['x'] = 3000;
    const std::string Line(1000000, 'x');
    const TTextLines Lines(AnsiOf(Line + "\nx"), Advances);
    // The product is 3,000,000,000, above the signed 32-bit limit of 2,147,483,647. The int64_t
    // operand makes the test's own multiplication 64 bits wide too.
    EXPECT_EQ(Lines.LongestWidth(), int64_t{3000} * 1000000);
    // One pixel into the last x is still its left half, so the answer is the offset before that
    // character.
    EXPECT_EQ(Lines.OffsetAtX(0, int64_t{3000} * 999999 + 1), 999999);
}

// Questions asked in any order get the answers of a first question: what the last ones found is
// a place to walk from, never a wrong answer.
TEST(TextLines, AnswersAlikeInAnyOrderOfQuestions)
{
    std::mt19937 Random(7);
    std::string Text;
    for (int Index = 0; Index < 3000; ++Index)
        Text += "aW\t a"[Random() % 5];
    Text += "\r\nkurz\tW";
    const TAdvances Advances = TestAdvances();
    const TTextLines Lines(AnsiOf(Text), Advances);
    for (int Question = 0; Question < 300; ++Question) {
        const int Line = static_cast<int>(Random() % 2);
        // Built anew for each question, so it has no earlier answers to start from, while Lines
        // carries its own through the loop.
        const TTextLines Fresh(AnsiOf(Text), Advances);
        // Up to 3099 bytes past the line's start, which can lie behind the line or even the text.
        // Such offsets must also get the same answer from both objects.
        const int Offset = Lines.LineStart(Line) + static_cast<int>(Random() % 3100);
        const int64_t X = static_cast<int64_t>(Random() % 9000);
        int64_t StartX = 0;
        int64_t FreshStartX = 0;
        switch (Question % 3) {
        case 0: ASSERT_EQ(Lines.XOfOffset(Line, Offset), Fresh.XOfOffset(Line, Offset)) << Question; break;
        case 1: ASSERT_EQ(Lines.OffsetAtX(Line, X), Fresh.OffsetAtX(Line, X)) << Question; break;
        default:
            ASSERT_EQ(Lines.FirstOffsetReaching(Line, X, StartX), Fresh.FirstOffsetReaching(Line, X, FreshStartX))
                << Question;
            ASSERT_EQ(StartX, FreshStartX) << Question;
        }
    }
}

// The lines after an edit are those of the edited text read afresh, wherever the edit joins or
// parts a CR and an LF.
TEST(TextLines, AfterAnEditAreTheLinesOfTheEditedText)
{
    const struct {
        const char* Name;
        std::string Before;
        int From;
        int Removed;
        std::string Inserted;
    } Cases[] = {
        {"a letter typed", "ab\r\ncd", 1, 0, "x"},
        {"a line end typed", "ab\r\ncd", 1, 0, "\r\n"},
        {"an LF after a CR", "ab\rcd", 3, 0, "\n"},
        {"a CR before an LF", "ab\ncd", 2, 0, "\r"},
        {"a CR LF parted", "ab\r\ncd", 3, 0, "x"},
        {"a CR and an LF joined", "ab\rx\ncd", 3, 1, ""},
        {"a line end deleted", "ab\r\ncd\r\nef", 2, 2, ""},
        {"lines replaced by lines", "a\nb\nc\nd\ne", 2, 5, "x\r\ny\rz"},
        {"everything deleted", "a\r\nb", 0, 4, ""},
        {"at the end", "a\r", 2, 0, "\nb\r"},
        {"at the start", "\nb", 0, 0, "\r"},
        {"a tab", "a\tb\nWW", 1, 0, "WW"},
    };
    const TAdvances Advances = TestAdvances();
    for (const auto& Case : Cases) {
        TTextLines Lines(AnsiOf(Case.Before), Advances);
        std::string After = Case.Before;
        After.replace(static_cast<size_t>(Case.From), static_cast<size_t>(Case.Removed), Case.Inserted);
        // Edit receives the whole new text and the place of the change, but not how much was
        // removed or inserted. The change can reach back before From: taking the x out of
        // "ab\rx\ncd" at 3 turns starts 0, 3, 5 into 0, 4.
        Lines.Edit(AnsiOf(After), Case.From);
        const TTextLines Fresh(AnsiOf(After), Advances);
        EXPECT_EQ(StartsOf(Lines), StartsOf(Fresh)) << Case.Name;
        // Widths cannot simply grow by what was inserted. In the tab case "WW" is 10 wide, but the
        // tab now ends at 16 instead of 8, so the line goes from 9 to 17.
        EXPECT_EQ(WidthsOf(Lines), WidthsOf(Fresh)) << Case.Name;
        EXPECT_EQ(Lines.LongestWidth(), Fresh.LongestWidth()) << Case.Name;
    }
}

TEST(TextLines, AfterManyEditsAreTheLinesOfTheEditedText)
{
    std::mt19937 Random(33);
    // Two of the five pieces are line ends, so lines stay short and edits often join or part a CR
    // and an LF.
    const char Pieces[] = {'a', 'W', '\t', '\r', '\n'};
    const auto RandomText = [&](int Length) {
        std::string Text;
        for (int Index = 0; Index < Length; ++Index)
            Text += Pieces[Random() % std::size(Pieces)];
        return Text;
    };
    const TAdvances Advances = TestAdvances();
    std::string Text = RandomText(200);
    TTextLines Lines(AnsiOf(Text), Advances);
    for (int Edit = 0; Edit < 2000; ++Edit) {
        const int From = static_cast<int>(Random() % (Text.size() + 1));
        // From may equal the size, and the + 1 keeps the divisor above zero there. With 10 bytes
        // and From 8 the divisor is 3, so at most the 2 remaining bytes are removed.
        const int Removed = static_cast<int>(Random() % std::min<size_t>(6, Text.size() - From + 1));
        const std::string Inserted = RandomText(static_cast<int>(Random() % 5));
        Text.replace(static_cast<size_t>(From), static_cast<size_t>(Removed), Inserted);
        // The same object takes all the edits, so an error left by one can still show in a later
        // round.
        Lines.Edit(AnsiOf(Text), From);
        const TTextLines Fresh(AnsiOf(Text), Advances);
        // The points remembered before the edit, and those asked about now, answer as a fresh walk.
        for (int Question = 0; Question < 3; ++Question) {
            const int Line = Lines.LineOf(static_cast<int>(Random() % (Text.size() + 1)));
            const int64_t X = Random() % 40;
            int64_t StartX = 0;
            int64_t FreshStartX = 0;
            ASSERT_EQ(Lines.FirstOffsetReaching(Line, X, StartX), Fresh.FirstOffsetReaching(Line, X, FreshStartX))
                << "edit " << Edit;
            ASSERT_EQ(StartX, FreshStartX) << "edit " << Edit;
            const int Length = Lines.LineEnd(Line) - Lines.LineStart(Line);
            // Length leaves out the line end, so the offset runs from the line's start to its end
            // inclusive; the + 1 also allows an empty line.
            const int Offset = Lines.LineStart(Line) + static_cast<int>(Random() % (Length + 1));
            ASSERT_EQ(Lines.XOfOffset(Line, Offset), Fresh.XOfOffset(Line, Offset)) << "edit " << Edit;
        }
        // The full comparison comes after the random questions, because it walks through all the
        // lines itself and would otherwise change what those questions meet.
        ASSERT_EQ(StartsOf(Lines), StartsOf(Fresh)) << "edit " << Edit;
        ASSERT_EQ(WidthsOf(Lines), WidthsOf(Fresh)) << "edit " << Edit;
        ASSERT_EQ(Lines.LongestWidth(), Fresh.LongestWidth()) << "edit " << Edit;
        const int Offset = static_cast<int>(Random() % (Text.size() + 1));
        ASSERT_EQ(Lines.LineOf(Offset), Fresh.LineOf(Offset)) << "edit " << Edit;
        const int Line = Lines.LineOf(Offset);
        ASSERT_EQ(Lines.XOfOffset(Line, Offset), Fresh.XOfOffset(Line, Offset)) << "edit " << Edit;
    }
}

}  // namespace

// What is remembered of the lines asked about last never answers a question about another line,
// in whatever order lines and offsets are asked, also next to each other and after edits.
TEST(TextLines, AnswersEachLineQuestionAsAWalkDoesInAnyOrder)
{
    std::mt19937 Random(34);
    const char Pieces[] = {'a', 'W', '\t', '\r', '\n'};
    std::string Text;
    for (int Index = 0; Index < 300; ++Index)
        Text += Pieces[Random() % std::size(Pieces)];
    TTextLines Lines(AnsiOf(Text), TestAdvances());
    for (int Question = 0; Question < 6000; ++Question) {
        if (Question % 500 == 499) {
            const int From = static_cast<int>(Random() % Text.size());
            // Inserted between a CR and an LF, the pair turns one line end into three: CR, CR LF,
            // LF.
            Text.insert(static_cast<size_t>(From), "\r\n");
            Lines.Edit(AnsiOf(Text), From);
        }
        const std::vector<TPlainLine> Plain = PlainLines(Text);
        const int Line = static_cast<int>(Random() % Plain.size());
        // The cast comes before the - 1 because Random() is unsigned and 0 - 1 would wrap. The
        // clamp keeps the neighbour of the first or last line in range.
        const int Near = std::clamp(Line + static_cast<int>(Random() % 3) - 1, 0, static_cast<int>(Plain.size()) - 1);
        const int Asked = Random() % 2 ? Line : Near;
        switch (Random() % 4) {
        case 0: ASSERT_EQ(Lines.LineStart(Asked), Plain[Asked].Start) << "question " << Question; break;
        case 1: ASSERT_EQ(Lines.LineEnd(Asked), Plain[Asked].End) << "question " << Question; break;
        case 2: ASSERT_EQ(Lines.NextLineStart(Asked), Plain[Asked].Next) << "question " << Question; break;
        default: {
            const int Offset = Plain[Asked].Start + static_cast<int>(Random() % (Plain[Asked].Next - Plain[Asked].Start + 1));
            const bool InNext = Offset == Plain[Asked].Next && Asked + 1 < static_cast<int>(Plain.size());
            ASSERT_EQ(Lines.LineOf(Offset), InNext ? Asked + 1 : Asked) << "question " << Question << ", offset " << Offset;
        }
        }
    }
}
