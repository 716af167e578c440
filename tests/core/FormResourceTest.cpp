// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that a form resource is read into the values it states, and that a fault names its line.
#include "FormResource.h"

#include "ByteTexts.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormResource, ReadsValuesOfEveryKind)
{
    // Quoted runs and #9 that stand side by side join into one string, and a doubled quote inside
    // a run gives one quote, so the Text line reads as Zeichen:, a tab, then %d 'x'.
    const TFormNode Root = ParseFormResource(
        "object A: TA\n"
        "  Count = -11\n"
        "  Text = 'Zeichen:'#9'%d ''x'''\n"
        "  Umlaut = '\xc3\xb6'\n"
        "  Style = [fsBold, fsUnderline]\n"
        "  Empty = []\n"
        "  Align = alClient\n"
        "  object B: TB\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(Root.Name, AnsiString("A"));
    EXPECT_EQ(Root.ClassName, AnsiString("TA"));
    // The lines below index into the list, so a wrong count has to end the test here. The nested
    // object B isn't among the six; it is counted under Children.
    ASSERT_EQ(Root.Properties.size(), 6u);
    EXPECT_EQ(Root.Properties[0].second.Number, -11);
    EXPECT_EQ(Root.Properties[1].second.Text, AnsiString("Zeichen:\t%d 'x'"));
    // The resource is UTF-8 and the value is ANSI: the two bytes C3 B6 become the single byte F6.
    EXPECT_EQ(Root.Properties[2].second.Text, AnsiString("\xf6"));
    EXPECT_EQ(Root.Properties[3].second.Items.size(), 2u);
    EXPECT_TRUE(Root.Properties[4].second.Items.empty());
    // A bare word such as alClient lands in Text, just as a quoted string does.
    EXPECT_EQ(Root.Properties[5].second.Text, AnsiString("alClient"));
    ASSERT_EQ(Root.Children.size(), 1u);
    EXPECT_EQ(Root.Children[0].ClassName, AnsiString("TB"));
}

TEST(FormResource, NamesTheLineOfWhatItCannotRead)
{
    const struct {
        const char* Text;
        const char* Line;
    } Cases[] = {
        {"object A: TA\n  X = 'open\nend\n", "line 2"},
        {"object A: TA\n  X = 1\n", "line 3"},
        {"object A TA\nend\n", "line 1"},
        {"object A: TA\n  X = #0\nend\n", "line 2"},
        {"object A: TA\nend\nend\n", "line 3"},
    };
    for (const auto& Case : Cases) {
        try {
            ParseFormResource(Case.Text);
            ADD_FAILURE() << "read: " << Case.Text;
        } catch (const Exception& Failure) {
            EXPECT_NE(std::string(Failure.Message.c_str()).find(Case.Line), std::string::npos) << Failure.Message.c_str();
        }
    }
}

}  // namespace
