// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves what the GUI test support promises: an unexpected modal box fails the test with its text
// at once, an expected one is left to its answer, and string lists print readably.
#include "GuiDriver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

int ShowErrorBox(const char* Text)
{
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Velmora"), QString::fromUtf8(Text), QMessageBox::Ok);
    return Box.exec();
}

TEST(ModalWatcher, AnUnexpectedBoxFailsTheTestWithItsTextAndIsClosed)
{
    EXPECT_NONFATAL_FAILURE(ShowErrorBox("Datei kaputt."), R"("Velmora": "Datei kaputt.")");
}

TEST(ModalWatcher, AnExpectedBoxIsLeftToItsAnswer)
{
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    EXPECT_EQ(ShowErrorBox("Erwartet."), QMessageBox::Ok);
    EXPECT_EQ(Seen.Text, QStringLiteral("Erwartet."));
}

TEST(PrintQStringList, ShowsEachStringQuoted)
{
    EXPECT_EQ(testing::PrintToString(QStringList()), "{}");
    EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("&Datei"), QStringLiteral("Ansicht \u00C4")}),
              "{\"&Datei\", \"Ansicht \u00C4\"}");
}

}  // namespace
