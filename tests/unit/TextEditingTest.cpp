// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that every undo step of the edit control's text is one change in one place, told right.

#include "ByteTexts.h"
#include "CodePage.h"
#include "TextEditing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The change told takes the text before it to the text after it.
void ExpectChangeTakes(const AnsiString& Before, const TTextChange& Change, const AnsiString& After, int Edit)
{
    const AnsiString Made = Before.Replaced(Change.From, Change.Removed, After.SubString(Change.From, Change.Inserted));
    EXPECT_EQ(Made, After) << "edit " << Edit << ": " << Change.From << " " << Change.Removed << " " << Change.Inserted;
}

// Typing, Backspace and Delete as the control does them, so that steps run together, with undo and
// redo between them.
TEST(TextEditing, EachUndoAndRedoIsOneChangeInOnePlace)
{
    std::mt19937 Random(5);
    TTextEditing Editing;
    Editing.Assign(AnsiOf("Anfang\r\nEnde"));
    for (int Edit = 0; Edit < 3000; ++Edit) {
        const int Length = Editing.Text().Length();
        const int Caret = Editing.Selection().Caret;
        switch (Random() % 8) {
        case 0:
            Editing.Select(static_cast<int>(Random() % (Length + 1)), static_cast<int>(Random() % (Length + 1)));
            break;
        case 1:
        case 2:
            if (Editing.Selection().IsEmpty())
                Editing.Replace(Caret, Caret, AnsiOf(Random() % 4 ? "x" : "\r\n"), TEditKind::Typing);
            break;
        case 3:
            if (Caret > 0 && Editing.Selection().IsEmpty())
                Editing.Replace(Editing.PreviousPosition(Caret), Caret, AnsiString(), TEditKind::CharacterDeletion);
            break;
        case 4:
            if (Caret < Length && Editing.Selection().IsEmpty())
                Editing.Replace(Caret, Editing.NextPosition(Caret), AnsiString(), TEditKind::CharacterDeletion);
            break;
        case 5: {
            const TSelection Selected = Editing.Selection();
            Editing.Replace(Selected.Start(), Selected.End(), AnsiOf("\x80" "b\n\xe4" "d"), TEditKind::Other);
            break;
        }
        case 6: {
            const AnsiString Before = Editing.Text();
            if (Editing.CanUndo())
                ExpectChangeTakes(Before, Editing.Undo(), Editing.Text(), Edit);
            break;
        }
        default: {
            const AnsiString Before = Editing.Text();
            if (Editing.CanRedo())
                ExpectChangeTakes(Before, Editing.Redo(), Editing.Text(), Edit);
        }
        }
        const AnsiString Text = Editing.Text();
        ASSERT_EQ(Editing.Utf8Length(), Utf8LengthOf(Text)) << "edit " << Edit;
        ASSERT_EQ(Utf8LengthOf(Text), AnsiToUtf8Length(Text.c_str(), static_cast<size_t>(Text.Length()))) << "edit " << Edit;
        if (testing::Test::HasFailure())
            return;
    }
}

}  // namespace
