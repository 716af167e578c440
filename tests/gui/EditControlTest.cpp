// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control edits, selects, undoes and draws as a standard edit control.

#include "ByteTexts.h"
#include "EditAccessible.h"
#include "EditControl.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One thing the user does: a key with its modifiers, or a text typed as a key of its own.
struct TStroke {
    // Do and KeyEvents tell the two kinds apart by Text alone: while Text is empty, Key and
    // Modifiers count; otherwise both are ignored.
    int Key = 0;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    QString Text;
};

// Leaves Text empty, which is what makes Do send this as a key with its modifiers.
TStroke K(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    return {Key, Modifiers, QString()};
}

// Takes UTF-8, so a test can type characters beyond ASCII. An empty text would be taken for a
// stroke of key 0, so the text must hold at least one character.
TStroke T(const char* Utf8)
{
    return {0, Qt::NoModifier, QString::fromUtf8(Utf8)};
}

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Gives each test a shown, focused control of its own and the means to drive it: Start sets the
// text and the selection, Do sends keys synchronously, and Held, LinesAgree and Grab read back the
// bytes, the line table and the picture. Offsets are positions in the bytes of the text, so a CR
// LF counts as two.
class EditControlTest : public testing::Test {
public:
    void SetUp() override
    {
        InstallEditAccessibility();  // as a memo does
        Control = new TEditControl;
        QFont Font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the text the same size whatever the resolution of the screen.
        // Together with the fixed window size it decides what fits the viewport, on which the
        // scrolling tests depend.
        Font.setPixelSize(11);
        Control->setFont(Font);
        Control->resize(400, 300);
        // The callback holds the fixture's this pointer, so the control must not outlive the
        // fixture; TearDown deletes it in time.
        Control->OnChange = [this] { ++Changes; };
        Control->show();
        Control->setFocus();
        // A failed assertion here keeps the test body from running, while TearDown still runs and
        // frees the control.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Control));
    }

    void TearDown() override { delete Control; }

    // Anchor is where the selection began and Caret where it ends, so Anchor may be the larger: 3,
    // 1 in "abcd" selects "bc" backwards. Setting a text also empties the undo history, so each
    // case in a table starts afresh.
    void Start(const std::string& Text, int Anchor, int Caret)
    {
        Control->SetText(AnsiOf(Text));
        Control->Select(Anchor, Caret);
        // Reset last, so that a change reported while the text is being set doesn't count towards
        // the test.
        Changes = 0;
    }

    void Do(const TStroke& Stroke)
    {
        if (Stroke.Text.isEmpty()) {
            QTest::keyClick(Control, static_cast<Qt::Key>(Stroke.Key), Stroke.Modifiers);
            return;
        }
        // Goes by code points and not by UTF-16 units. A character beyond U+FFFF is a surrogate
        // pair in a QString; sent as two events it would count as two keys and could come out as
        // two '?' instead of one.
        for (const char32_t Character : Stroke.Text.toUcs4()) {
            const QString One = QString::fromUcs4(&Character, 1);
            // Key 0 with a text leaves the control only the text to go by, so no keyboard layout
            // plays a part.
            QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Control, &Press);
            QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Control, &Release);
        }
    }

    void Do(const std::vector<TStroke>& Strokes)
    {
        for (const TStroke& Stroke : Strokes)
            Do(Stroke);
    }

    // Returns raw bytes of the code page, so expected values in the tests are written as bytes:
    // 0x80 for the Euro sign, 0xE4 for a with an umlaut.
    std::string Held() const { return BytesOf(Control->Text()); }

    // Whether the lines the control keeps up to date are those of its text read afresh.
    bool LinesAgree() const
    {
        // Built with the same advances as the control's own lines, so any difference in width
        // comes from the upkeep after an edit and not from the font.
        const TTextLines Fresh(Control->Text(), Control->Lines().Advances());
        // The counts are compared first, since the loop below uses one index for both tables.
        if (Fresh.LineCount() != Control->Lines().LineCount() || Fresh.LongestWidth() != Control->Lines().LongestWidth())
            return false;
        for (int Line = 0; Line < Fresh.LineCount(); ++Line)
            if (Fresh.LineStart(Line) != Control->Lines().LineStart(Line) ||
                Fresh.LineWidth(Line) != Control->Lines().LineWidth(Line))
                return false;
        return true;
    }

    // The viewport as drawn now.
    QImage Grab() const
    {
        // Draws the whole viewport anew, which also replaces whatever partial drawing had left on
        // the screen. A test that wants to see that must take its picture before calling this.
        Control->viewport()->repaint();
        return Control->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // One pixel right of the character's left edge and half a line down: near enough to that edge
    // for a click to land on this offset and not on the next, and clear of the lines above and
    // below.
    QPoint Inside(int Offset) const { return Control->PointOf(Offset) + QPoint(1, Control->LineHeight() / 2); }

    TEditControl* Control = nullptr;
    // Counts calls of OnChange since Start, or since the test last set it to 0.
    int Changes = 0;
};

// How many key events the strokes are: a text is typed a key for each character.
int KeyEvents(const std::vector<TStroke>& Strokes)
{
    // For example, {T("xy"), K(Qt::Key_Return)} makes three events: two for the characters and one
    // for Enter.
    int Events = 0;
    for (const TStroke& Stroke : Strokes)
        Events += Stroke.Text.isEmpty() ? 1 : static_cast<int>(Stroke.Text.toUcs4().size());
    return Events;
}

// One row of the key table: the text and selection before, the strokes, and the text and selection
// expected after them.
struct TKeyCase {
    const char* Name;
    std::string Before;
    int Anchor;
    int Caret;
    std::vector<TStroke> Strokes;
    std::string After;
    int NewAnchor;
    int NewCaret;
};

// Runs each row from a fresh text and checks bytes, both ends of the selection and the number of
// changes. Rows don't depend on each other, so one can be added anywhere.
TEST_F(EditControlTest, KeysEditAndMoveAsInAStandardEditControl)
{
    // Offsets here: "eins" is 0 to 3, CR 4, LF 5, two blanks 6 and 7, "zwei" 8 to 11, and the end
    // is 12. So Home from 9 goes to 6, the start of the line, and not to 8, its first letter.
    const std::string Lines = "eins\r\n  zwei";
    // The row with two Downs shows that the wanted column outlives a short line: the lines start
    // at 0, 8 and 11, so column 5 goes from 5 to 10, the end of "ab", and then to 11 + 5 = 16.
    const TKeyCase Cases[] = {
        {"typing", "ab", 1, 1, {T("xy")}, "axyb", 3, 3},
        {"typing over a selection", "abcd", 1, 3, {T("x")}, "axd", 2, 2},
        {"outside the code page becomes ?", "", 0, 0, {T("\xc3\xa4\xe2\x82\xac\xce\xa9\xf0\x9f\x98\x80\xc2\xa0")},
         "\xe4\x80??\xa0", 5, 5},
        {"Enter types CR LF, also on a line ended by LF", "a\nb", 1, 1, {K(Qt::Key_Return)}, "a\r\n\nb", 3, 3},
        {"Tab", "ab", 1, 1, {K(Qt::Key_Tab)}, "a\tb", 2, 2},
        {"Tab over lines", "a\r\nb\r\nc", 0, 4, {K(Qt::Key_Tab)}, "\t\r\nc", 1, 1},
        {"Shift+Tab types a TAB too", "ab", 1, 1, {K(Qt::Key_Backtab, Shift)}, "a\tb", 2, 2},
        {"Backspace", "abc", 2, 2, {K(Qt::Key_Backspace)}, "ac", 1, 1},
        {"Backspace over a CR LF", "a\r\nb", 3, 3, {K(Qt::Key_Backspace)}, "ab", 1, 1},
        {"Backspace over a CR alone", "a\rb", 2, 2, {K(Qt::Key_Backspace)}, "ab", 1, 1},
        {"Backspace over LF CR takes the CR only", "a\n\rb", 3, 3, {K(Qt::Key_Backspace)}, "a\nb", 2, 2},
        {"Delete before a CR LF", "a\r\nb", 1, 1, {K(Qt::Key_Delete)}, "ab", 1, 1},
        {"Delete a selection", "abcd", 3, 1, {K(Qt::Key_Delete)}, "ad", 1, 1},
        {"Ctrl+Backspace", "eins zwei", 9, 9, {K(Qt::Key_Backspace, Ctrl)}, "eins ", 5, 5},
        {"Ctrl+Backspace over blanks and a word", "eins zwei  ", 11, 11, {K(Qt::Key_Backspace, Ctrl)}, "eins ", 5, 5},
        {"Ctrl+Delete", "eins zwei", 0, 0, {K(Qt::Key_Delete, Ctrl)}, "zwei", 0, 0},
        {"Right over a CR LF", "a\r\nb", 1, 1, {K(Qt::Key_Right)}, "a\r\nb", 3, 3},
        {"Left over a CR LF", "a\r\nb", 3, 3, {K(Qt::Key_Left)}, "a\r\nb", 1, 1},
        {"Left from a selection goes to its start", "abcd", 1, 3, {K(Qt::Key_Left)}, "abcd", 1, 1},
        {"Right from a selection goes to its end", "abcd", 3, 1, {K(Qt::Key_Right)}, "abcd", 3, 3},
        {"Shift+Right selects", "abcd", 1, 1, {K(Qt::Key_Right, Shift), K(Qt::Key_Right, Shift)}, "abcd", 1, 3},
        {"Home", Lines, 9, 9, {K(Qt::Key_Home)}, Lines, 6, 6},
        {"Shift+Home", Lines, 9, 9, {K(Qt::Key_Home, Shift)}, Lines, 9, 6},
        {"End", Lines, 6, 6, {K(Qt::Key_End)}, Lines, 12, 12},
        {"End before a CR LF", Lines, 1, 1, {K(Qt::Key_End)}, Lines, 4, 4},
        {"Ctrl+Right past blanks to the word", Lines, 6, 6, {K(Qt::Key_Right, Ctrl)}, Lines, 8, 8},
        {"Ctrl+Right over a line end", Lines, 4, 4, {K(Qt::Key_Right, Ctrl)}, Lines, 8, 8},
        {"Ctrl+Right stops at punctuation", "ab, cd", 0, 0, {K(Qt::Key_Right, Ctrl)}, "ab, cd", 2, 2},
        {"Ctrl+Shift+Left selects a word", Lines, 4, 4, {K(Qt::Key_Left, CtrlShift)}, Lines, 4, 0},
        {"Ctrl+Left over blanks to the word", Lines, 8, 8, {K(Qt::Key_Left, Ctrl)}, Lines, 4, 4},
        {"Ctrl+End", Lines, 0, 0, {K(Qt::Key_End, Ctrl)}, Lines, 12, 12},
        {"Ctrl+Shift+Home", Lines, 9, 9, {K(Qt::Key_Home, CtrlShift)}, Lines, 9, 0},
        {"Up to a shorter line stops at its end", Lines, 12, 12, {K(Qt::Key_Up)}, Lines, 4, 4},
        {"Down and Down keep the column", "abcdef\r\nab\nabcdef", 5, 5, {K(Qt::Key_Down), K(Qt::Key_Down)},
         "abcdef\r\nab\nabcdef", 16, 16},
        {"Shift+Down selects", "ab\rcd", 1, 1, {K(Qt::Key_Down, Shift)}, "ab\rcd", 1, 4},
        {"Ctrl+A", "ab\r\ncd", 1, 1, {K(Qt::Key_A, Ctrl)}, "ab\r\ncd", 0, 6},
        {"keys of other editors do nothing", "ab", 1, 1,
         {K(Qt::Key_D, Ctrl), K(Qt::Key_L, Ctrl), K(Qt::Key_T, Ctrl), K(Qt::Key_U, CtrlShift), K(Qt::Key_Insert),
          K(Qt::Key_Escape), K(Qt::Key_Backspace, CtrlShift), K(Qt::Key_Delete, CtrlShift), K(Qt::Key_1, Ctrl)},
         "ab", 1, 1},
        {"a letter with Alt is left to the menus", "ab", 1, 1, {K(Qt::Key_D, Qt::AltModifier)}, "ab", 1, 1},
    };
    for (const TKeyCase& Case : Cases) {
        Start(Case.Before, Case.Anchor, Case.Caret);
        Do(Case.Strokes);
        EXPECT_EQ(Held(), Case.After) << Case.Name;
        EXPECT_EQ(Control->Selection().Anchor, Case.NewAnchor) << Case.Name;
        EXPECT_EQ(Control->Selection().Caret, Case.NewCaret) << Case.Name;
        // A row whose text stays the same must report nothing, even if the caret moved. In the
        // others each key event must report exactly one change, so every stroke of such a row has
        // to alter the text; a letter typed over a selection is still one change, not a removal
        // and an insertion.
        EXPECT_EQ(Changes, Case.After == Case.Before ? 0 : KeyEvents(Case.Strokes)) << Case.Name << ": one change a key";
    }
}

// Follows caret, anchor and first visible line through Page Down, Shift+Page Down, Page Up and
// Ctrl+End on a text far longer than the viewport.
TEST_F(EditControlTest, PageKeysMoveAndScrollByAScreen)
{
    std::string Text;
    for (int Line = 0; Line < 200; ++Line)
        Text += "Zeile\r\n";
    Start(Text, 0, 0);
    // Counts whole lines only; a line cut off at the bottom edge doesn't belong to the page.
    const int Page = Control->viewport()->height() / Control->LineHeight();
    ASSERT_GT(Page, 2);

    Do(K(Qt::Key_PageDown));
    EXPECT_EQ(Control->Lines().LineOf(Control->Selection().Caret), Page);
    EXPECT_EQ(Control->FirstVisibleLine(), Page);
    Do(K(Qt::Key_PageDown, Shift));
    EXPECT_EQ(Control->Selection().Anchor, 7 * Page);
    EXPECT_EQ(Control->Lines().LineOf(Control->Selection().Caret), 2 * Page);
    Do(K(Qt::Key_PageUp));
    EXPECT_EQ(Control->Lines().LineOf(Control->Selection().Caret), Page);
    Do(K(Qt::Key_End, Ctrl));
    EXPECT_EQ(Control->Selection().Caret, static_cast<int>(Text.size()));
    EXPECT_EQ(Control->FirstVisibleLine(), 200 - Page + 1) << "the last line in view";
}

// The length of Undone is the number of steps the strokes must make up, and its last entry is the
// text before them.
struct TUndoCase {
    const char* Name;
    std::string Before;
    int Caret;
    std::vector<TStroke> Strokes;
    std::vector<std::string> Undone;  // the text after each Ctrl+Z, back to the start
};

// Characters typed one after the other go back as one step, a line end typed among them too, and
// so do characters deleted one by one; everything else is a step of its own.
TEST_F(EditControlTest, UndoTakesBackTypingAndDeletingInRunsAndAllElseStepByStep)
{
    // The rows with Ctrl+V and Shift+Insert paste this.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    // In the row that types over a selection, x replaces "a" as one step and y starts a run, so
    // "xybcd" goes back to "xbcd" and then to "abcd". Moving the caret away and back doesn't end a
    // run, but typing at another place starts a new one.
    const TUndoCase Cases[] = {
        {"typing", "", 0, {T("abc")}, {""}},
        {"typing with Enter", "", 0, {T("ab"), K(Qt::Key_Return), T("c")}, {""}},
        {"typing, then Backspace", "", 0, {T("ab"), K(Qt::Key_Backspace)}, {"ab", ""}},
        {"typing elsewhere", "", 0, {T("ab"), K(Qt::Key_Left), T("x")}, {"ab", ""}},
        {"typing after moving away and back", "", 0, {T("ab"), K(Qt::Key_Left), K(Qt::Key_Right), T("c")}, {""}},
        {"Backspaces", "abcd", 4, {K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Backspace)}, {"abcd"}},
        {"Deletes", "abcd", 0, {K(Qt::Key_Delete), K(Qt::Key_Delete)}, {"abcd"}},
        {"Backspace over CR LF among others", "a\r\nb", 4, {K(Qt::Key_Backspace), K(Qt::Key_Backspace)}, {"a\r\nb"}},
        {"typing over a selection, then on", "abcd", 0, {K(Qt::Key_Right, Shift), T("xy")}, {"xbcd", "abcd"}},
        {"paste, then typing", "ab", 1, {K(Qt::Key_V, Ctrl), T("z")}, {"aXYb", "ab"}},
        {"pastes", "ab", 1, {K(Qt::Key_V, Ctrl), K(Qt::Key_Insert, Shift)}, {"aXYb", "ab"}},
        {"Tab among typing", "", 0, {T("a"), K(Qt::Key_Tab), T("b")}, {"a\t", "a", ""}},
        {"word deletions", "eins zwei drei", 14, {K(Qt::Key_Backspace, Ctrl), K(Qt::Key_Backspace, Ctrl)},
         {"eins zwei ", "eins zwei drei"}},
    };
    for (const TUndoCase& Case : Cases) {
        Start(Case.Before, Case.Caret, Case.Caret);
        Do(Case.Strokes);
        // Kept to compare with once every step has been redone.
        const std::string Edited = Held();
        for (const std::string& Undone : Case.Undone) {
            Do(K(Qt::Key_Z, Ctrl));
            EXPECT_EQ(Held(), Undone) << Case.Name;
            EXPECT_TRUE(LinesAgree()) << Case.Name << ": undone to " << Undone;
        }
        // Set to 0 before the surplus Ctrl+Z, and not again before the redo loop, so the last
        // check of the round counts the redone steps and nothing else.
        Changes = 0;
        Do(K(Qt::Key_Z, Ctrl));
        EXPECT_EQ(Held(), Case.Before) << Case.Name << ": nothing more to undo";
        EXPECT_EQ(Changes, 0) << Case.Name << ": and no change reported for it";
        for (size_t Step = 0; Step < Case.Undone.size(); ++Step) {
            // Alternates between the two keys for redo: even steps use Ctrl+Shift+Z, odd ones
            // Ctrl+Y. Both must walk the same history, or a case of two steps would not get back
            // to Edited.
            Do(Step % 2 ? K(Qt::Key_Y, Ctrl) : K(Qt::Key_Z, CtrlShift));
            EXPECT_TRUE(LinesAgree()) << Case.Name << ": redone step " << Step;
        }
        EXPECT_EQ(Held(), Edited) << Case.Name << ": redone";
        EXPECT_EQ(Changes, static_cast<int>(Case.Undone.size())) << Case.Name;
    }
}

// Undo brings back the old selection with the old text, redo puts the caret behind what it
// inserts, and both a new edit and a new text cut the history short.
TEST_F(EditControlTest, UndoRestoresTheSelectionAndANewEditDropsWhatWasUndone)
{
    Start("eins zwei", 5, 9);
    Do(T("drei"));
    Do(K(Qt::Key_Z, Ctrl));
    EXPECT_EQ(Held(), "eins d") << "the letter typed over the selection is a step of its own";
    Do(K(Qt::Key_Z, Ctrl));
    EXPECT_EQ(Held(), "eins zwei");
    EXPECT_EQ(Control->Selection(), (TSelection{5, 9}));
    Do(K(Qt::Key_Y, Ctrl));
    // The redone step is the d alone, put in at 5, so the caret stands at 6. The "rei" typed after
    // it is the next step and is still undone.
    EXPECT_EQ(Control->Selection(), (TSelection{6, 6}));
    Do(K(Qt::Key_Z, Ctrl));
    // The undo before this selected "zwei" again, so Delete removes the whole word. Being a new
    // edit, it also drops the two undone steps, and the Ctrl+Y that follows finds nothing.
    Do(K(Qt::Key_Delete));
    Do(K(Qt::Key_Y, Ctrl));
    EXPECT_EQ(Held(), "eins ") << "nothing left to redo";
    Control->SetText(AnsiOf("neu"));
    Do(K(Qt::Key_Z, Ctrl));
    EXPECT_EQ(Held(), "neu") << "a new text leaves nothing to undo";
}

// The capacity counts bytes of UTF-8: one below 0x80, two from 0xA0, three for the Euro sign and
// its neighbours. An edit beyond it goes nowhere, not even in part, and leaves no step to undo.
TEST_F(EditControlTest, RefusesAnEditBeyondItsCapacityWhole)
{
    // The returned function keeps a copy of the pointer and not of the characters, so Commit must
    // be given a string literal or another text that outlives the table.
    const auto Commit = [](const char* Text) {
        return [=](EditControlTest& Test) {
            QInputMethodEvent Composed;
            Composed.setCommitString(QString::fromUtf8(Text));
            QApplication::sendEvent(Test.Control, &Composed);
        };
    };
    const auto Strokes = [](std::vector<TStroke> Strokes) {
        return [=](EditControlTest& Test) { Test.Do(Strokes); };
    };
    // Nine bytes are held and ten allowed. The Euro sign takes three: over two selected letters
    // that makes 9 - 2 + 3 = 10 and fits, over one it makes 11 and is refused. "uv" makes 11 as
    // well, although the u alone would fit, so a control that inserted what it could would fail
    // here.
    const struct {
        const char* Name;
        int Anchor;
        int Caret;
        std::function<void(EditControlTest&)> Edit;
        std::string After;  // from "abcdefghi", with room for ten bytes
        bool Refused;
    } Cases[] = {
        {"a letter up to the capacity", 9, 9, Strokes({T("x")}), "abcdefghix", false},
        {"Enter, two bytes", 9, 9, Strokes({K(Qt::Key_Return)}), "abcdefghi", true},
        {"a character of two bytes", 0, 0, Strokes({T("\xc3\xa4")}), "abcdefghi", true},
        {"the Euro sign over a selection of two", 0, 2, Strokes({T("\xe2\x82\xac")}), "\x80" "cdefghi", false},
        {"the Euro sign over a selection of one, which stays", 0, 1, Strokes({T("\xe2\x82\xac")}), "abcdefghi", true},
        {"a paste over a selection that makes room", 0, 2, Strokes({K(Qt::Key_V, Ctrl)}), "XYZcdefghi", false},
        {"a paste beyond", 9, 9, Strokes({K(Qt::Key_V, Ctrl)}), "abcdefghi", true},
        {"input method, not even in part", 8, 8, Commit("uv"), "abcdefghi", true},
        {"Backspace and Enter make room for each other", 9, 9,
         Strokes({K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Return)}), "abcdefg\r\n", false},
    };
    for (const auto& Case : Cases) {
        QApplication::clipboard()->setText(QStringLiteral("XYZ"));
        Start("abcdefghi", Case.Anchor, Case.Caret);
        Control->SetCapacity(10);
        int Refusals = 0;
        // Called at the moment of refusal, so the check inside proves that the control decides
        // before it touches the text, and doesn't edit first and then take it back.
        Control->OnRefused = [&] {
            EXPECT_EQ(Changes, 0) << "told before any change";
            ++Refusals;
        };
        Case.Edit(*this);
        EXPECT_EQ(Refusals, Case.Refused ? 1 : 0) << Case.Name;
        EXPECT_EQ(Held(), Case.After) << Case.Name;
        // The control keeps a count of its own; it is compared with one taken from the text, since
        // a count that drifted would refuse too early or too late in later edits.
        EXPECT_EQ(Control->Utf8Length(), Utf8LengthOf(Control->Text())) << Case.Name;
        // After a refusal Ctrl+Z must find nothing, because Start left no history and a refused
        // edit must not add a step.
        if (Case.Refused) {
            Do(K(Qt::Key_Z, Ctrl));
            EXPECT_EQ(Held(), "abcdefghi") << Case.Name;
            EXPECT_EQ(Changes, 0) << Case.Name << ": nothing to undo";
        }
        Control->SetCapacity(SIZE_MAX);
        // The callback refers to Refusals, which ends with this round of the loop, so it must be
        // gone before the next round.
        Control->OnRefused = nullptr;
    }
}

// Copies, cuts and pastes a text that mixes LF, CR, CR LF and LF CR. None of them may be turned
// into another on the way to the clipboard or back.
TEST_F(EditControlTest, CutCopyAndPasteKeepEveryLineEnd)
{
    const std::string Text = "1\n2\r3\r\n4\n\r5";
    const int End = static_cast<int>(Text.size());
    const struct {
        const char* Name;
        TStroke Stroke;
        std::string After;
        std::string Clipboard;
    } Cases[] = {
        {"Ctrl+C", K(Qt::Key_C, Ctrl), Text, Text},
        {"Ctrl+Insert", K(Qt::Key_Insert, Ctrl), Text, Text},
        {"Ctrl+X", K(Qt::Key_X, Ctrl), "", Text},
        {"Shift+Delete", K(Qt::Key_Delete, Shift), "", Text},
    };
    for (const auto& Case : Cases) {
        // A different text goes in first, so that a stroke which copies nothing can't pass on what
        // the previous round left there.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        Start(Text, 0, End);
        Do(Case.Stroke);
        EXPECT_EQ(Held(), Case.After) << Case.Name;
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Case.Clipboard) << Case.Name;
        // Once more with nothing selected: the clipboard must still hold the text copied just
        // before and not be emptied or overwritten.
        Start("<>", 1, 1);
        Do(Case.Stroke);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Case.Clipboard) << Case.Name << ": nothing selected";
    }
    const struct {
        const char* Name;
        QString Clipboard;
        TStroke Stroke;
        std::string After;
    } Pastes[] = {
        {"line ends as they are", QString::fromStdString(Text), K(Qt::Key_V, Ctrl), "<" + Text + ">"},
        {"Shift+Insert", QStringLiteral("x"), K(Qt::Key_Insert, Shift), "<x>"},
        {"outside the code page", QString::fromUtf8("\xce\xa9\xe2\x82\xac\xc3\xbc"), K(Qt::Key_V, Ctrl), "<?\x80\xfc>"},
        {"up to a zero character", QString::fromUtf16(u"ab\0cd", 5), K(Qt::Key_V, Ctrl), "<ab>"},
    };
    // Each row pastes between "<" and ">", so a paste that lands in the wrong place or takes a
    // neighbour with it shows as well.
    for (const auto& Case : Pastes) {
        Start("<>", 1, 1);
        QApplication::clipboard()->setText(Case.Clipboard);
        Do(Case.Stroke);
        EXPECT_EQ(Held(), Case.After) << Case.Name;
    }
}

// Covers click, Shift+click, drag and double-click, then a drag held below the viewport. The
// offsets in the text are "eins" from 0, "zwei" from 5, "drei" from 10, the line end at 14 and
// "vier" from 16.
TEST_F(EditControlTest, TheMouseSetsTheCaretAndSelects)
{
    Start("eins zwei drei\r\nvier", 0, 0);
    QWidget* Viewport = Control->viewport();

    QTest::mouseClick(Viewport, Qt::LeftButton, Qt::NoModifier, Inside(5));
    EXPECT_EQ(Control->Selection(), (TSelection{5, 5})) << "a click";
    QTest::mouseClick(Viewport, Qt::LeftButton, Qt::ShiftModifier, Inside(18));
    EXPECT_EQ(Control->Selection(), (TSelection{5, 18})) << "Shift+click";
    // Offset 14 is the end of the first line. A click 40 pixels further right must stop there and
    // not run on into the next line.
    QTest::mouseClick(Viewport, Qt::LeftButton, Qt::NoModifier, Control->PointOf(14) + QPoint(40, 2));
    EXPECT_EQ(Control->Selection(), (TSelection{14, 14})) << "right of a line's end";

    QTest::mousePress(Viewport, Qt::LeftButton, Qt::NoModifier, Inside(1));
    QTest::mouseMove(Viewport, Inside(7));
    QTest::mouseMove(Viewport, Inside(17));
    QTest::mouseRelease(Viewport, Qt::LeftButton, Qt::NoModifier, Inside(17));
    EXPECT_EQ(Control->Selection(), (TSelection{1, 17})) << "a drag";

    // The word is "zwei", 5 to 9; the blank behind it stays out of the selection.
    QTest::mouseDClick(Viewport, Qt::LeftButton, Qt::NoModifier, Inside(6));
    EXPECT_EQ(Control->Selection(), (TSelection{5, 9})) << "a double-click selects the word";
    EXPECT_EQ(Changes, 0);

    std::string Lines;
    for (int Line = 0; Line < 100; ++Line)
        Lines += "Zeile\r\n";
    Start(Lines, 0, 0);
    QTest::mousePress(Viewport, Qt::LeftButton, Qt::NoModifier, Inside(2));
    // The pointer moves only once and then stays put, so the scrolling awaited next must go on by
    // itself and can't depend on further mouse events.
    QTest::mouseMove(Viewport, QPoint(10, Viewport->height() + 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Control->FirstVisibleLine() > 3; })) << "a drag below scrolls on";
    QTest::mouseRelease(Viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, Viewport->height() + 20));
    // Read after the button is released; the wait that follows gives a scroll that failed to stop
    // the time to show.
    const int Reached = Control->FirstVisibleLine();
    QTest::qWait(120);
    EXPECT_EQ(Control->FirstVisibleLine(), Reached) << "and stops with the button";
    EXPECT_EQ(Control->Selection().Anchor, 2);
    EXPECT_EQ(Control->Lines().LineOf(Control->Selection().Caret), Reached + Viewport->height() / Control->LineHeight() - 1)
        << "the caret on the last line in view";
}

// The primary selection: what is selected is offered, and a middle click pastes it where it
// points. The offscreen platform has none; on X11 this runs.
TEST_F(EditControlTest, SelectingOffersThePrimarySelectionAndAMiddleClickPastesIt)
{
    QClipboard* Clipboard = QApplication::clipboard();
    if (!Clipboard->supportsSelection())
        GTEST_SKIP() << "no primary selection on this platform";
    Start("eins zwei\r\ndrei", 0, 0);
    QTest::mouseDClick(Control->viewport(), Qt::LeftButton, Qt::NoModifier, Inside(6));
    // Waits instead of reading at once, so the control may offer the selection a little after the
    // mouse event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Clipboard->text(QClipboard::Selection) == QStringLiteral("zwei"); }));
    QTest::mouseClick(Control->viewport(), Qt::MiddleButton, Qt::NoModifier, Inside(11));
    EXPECT_EQ(Held(), "eins zwei\r\nzweidrei");
    EXPECT_EQ(Changes, 1);
    // Selects "drei" only if the paste left the caret behind the pasted "zwei", at 11 + 4 = 15.
    Do(K(Qt::Key_End, CtrlShift));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Clipboard->text(QClipboard::Selection) == QStringLiteral("drei"); }))
        << "Shift with a key selects too";
}

// The lines are both many and wide, so there is something to scroll in each direction. Each turn
// is followed by its opposite, which must lead exactly back to 0.
TEST_F(EditControlTest, TheWheelScrollsBothWays)
{
    std::string Text;
    for (int Line = 0; Line < 100; ++Line)
        Text += std::string(300, 'w') + "\n";
    Start(Text, 0, 0);
    const QPoint Where(50, 50);
    const auto Wheel = [&](QPoint Delta) {
        // An angle of 120 is one notch of a common wheel. The pixel delta is left null, so the
        // control has only the angle to go by.
        QWheelEvent Event(Where, Control->viewport()->mapToGlobal(Where), QPoint(), Delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Control->viewport(), &Event);
    };
    Wheel(QPoint(0, -120));
    EXPECT_EQ(Control->FirstVisibleLine(), QApplication::wheelScrollLines());
    Wheel(QPoint(0, 120));
    EXPECT_EQ(Control->FirstVisibleLine(), 0);
    Wheel(QPoint(-120, 0));
    EXPECT_GT(Control->HorizontalOffset(), 0);
    Wheel(QPoint(120, 0));
    EXPECT_EQ(Control->HorizontalOffset(), 0);
    EXPECT_EQ(Held(), Text);
}

// Sends input method events as a dead key or a composing keyboard would cause them: first a text
// still being composed, then committed ones, and last one that replaces what is already there.
TEST_F(EditControlTest, InputMethodsAndDeadKeysComposeIntoTheText)
{
    Start("ab", 1, 1);
    QInputMethodEvent Dead(QStringLiteral("^"), {});
    QApplication::sendEvent(Control, &Dead);
    EXPECT_EQ(Held(), "ab") << "what is being composed is not in the text yet";
    QInputMethodEvent Composed;
    Composed.setCommitString(QString::fromUtf8("\xc3\xaa"));
    QApplication::sendEvent(Control, &Composed);
    // The literal is split because a hex escape takes in every hex digit that follows, so the b
    // would otherwise become part of the number. Other literals in these tests are split for the
    // same reason.
    EXPECT_EQ(Held(), "a\xea" "b");
    QInputMethodEvent Greek;
    Greek.setCommitString(QString::fromUtf8("\xce\xb1\xc3\xa9"));
    QApplication::sendEvent(Control, &Greek);
    EXPECT_EQ(Held(), "a\xea?\xe9" "b");
    // The Greek commit brings two characters in one event and counts as one change; with the
    // commit before it that makes two.
    EXPECT_EQ(Changes, 2);

    EXPECT_EQ(static_cast<QWidget*>(Control)->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("a\xc3\xaa?\xc3\xa9" "b"));
    // Four characters stand before the caret: a, e with circumflex, '?' and e with acute. The
    // position counts characters of the surrounding text and not its UTF-8 bytes, which would give
    // 6.
    EXPECT_EQ(static_cast<QWidget*>(Control)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
    QInputMethodEvent Replacing;
    // Starts one character before the caret and replaces one, so Z takes the place of the e with
    // acute at offset 3.
    Replacing.setCommitString(QStringLiteral("Z"), -1, 1);
    QApplication::sendEvent(Control, &Replacing);
    EXPECT_EQ(Held(), "a\xea?Zb") << "an input method replaces the character before the caret";
}

// Offsets in the viewport follow from the font's advances: tab stops every eight spaces, control
// characters as wide as their names in a box, a long line measured exactly.
TEST_F(EditControlTest, PlacesCharactersByTheFontsAdvances)
{
    const QFontMetrics Metrics(Control->font());
    const int Space = Metrics.horizontalAdvance(QLatin1Char(' '));
    // Offsets here: a 0, TAB 1, b 2, TABs 3 and 4, c 5, CR 6, LF 7, then byte 0x01 at 8, 0x81 at 9
    // and x at 10. A TAB goes to the next stop, so b is at 8 spaces, the second of the two TABs at
    // 16 and c at 24.
    Start("a\tb\t\tc\r\n\x01\x81x", 0, 0);
    // Taken off the positions on both lines, so that a margin at the left edge doesn't count as
    // width.
    const int Origin = Control->PointOf(0).x();
    EXPECT_EQ(Control->PointOf(2).x() - Origin, 8 * Space);
    EXPECT_EQ(Control->PointOf(4).x() - Origin, 16 * Space);
    EXPECT_EQ(Control->PointOf(5).x() - Origin, 24 * Space);
    EXPECT_GT(Control->PointOf(9).x() - Origin, Metrics.horizontalAdvance(QStringLiteral("SOH")));
    EXPECT_GT(Control->PointOf(10).x() - Control->PointOf(9).x(), Metrics.horizontalAdvance(QStringLiteral("HOP")));
    EXPECT_EQ(Control->PointOf(8).y(), Control->LineHeight());

    const std::string Word = "Wort ";
    std::string Long;
    while (Long.size() < 1000000)
        Long += Word;
    Start(Long, 0, 0);
    const int64_t Words = static_cast<int64_t>(Long.size() / Word.size());
    int64_t WordWidth = 0;
    // Adds up the advances of single characters, without kerning, because that is how the control
    // must place them. The loop above ends on whole words, so the line is exactly 200,000 times
    // this width.
    for (const char Character : Word)
        WordWidth += Metrics.horizontalAdvance(QLatin1Char(Character));
    EXPECT_EQ(Control->Lines().XOfOffset(0, static_cast<int>(Long.size())), Words * WordWidth);
    EXPECT_EQ(Control->Lines().LongestWidth(), Words * WordWidth);
    EXPECT_GT(Control->horizontalScrollBar()->maximum(), 1000000);
}

// Counts exact matches only, so it suits areas filled with one plain colour and not the soft edges
// of letters. Area must lie within Image; its right and bottom edges count as part of it.
int CountPixels(const QImage& Image, const QRect& Area, QRgb Colour)
{
    int Count = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            Count += Image.pixel(X, Y) == Colour;
    return Count;
}

// The far end of a line of millions of characters is drawn as the same words are at the start of
// a short line, pixel for pixel: no glyph drifts or overlaps at any length.
TEST_F(EditControlTest, DrawsTheFarEndOfAVeryLongLineAsAShortOne)
{
    const std::string Tail = "Ende der langen Zeile";
    std::string Long;
    while (Long.size() < 3000000)
        Long += "Donaudampfschifffahrt \xe4\xf6\xfc ";
    Long += Tail;
    Control->clearFocus();  // no caret
    Start(Long + "\r\nkurz", 0, 0);
    // Putting the caret at the end of the long line scrolls the view there, so the positions read
    // next are those of the scrolled view.
    Control->Select(static_cast<int>(Long.size()), static_cast<int>(Long.size()));
    const int TailStart = static_cast<int>(Long.size() - Tail.size());
    const QPoint From = Control->PointOf(TailStart);
    const int Width = Control->PointOf(static_cast<int>(Long.size())).x() - From.x();
    // Without these two checks the strip copied below could reach beyond the picture, and the
    // comparison would say nothing about the letters.
    ASSERT_GE(From.x(), 0) << "the tail is in view";
    ASSERT_LE(From.x() + Width, Control->viewport()->width());
    const QImage FarEnd = Grab().copy(QRect(From, QSize(Width, Control->LineHeight())));

    Start(Tail, 0, 0);
    // From here on this point hides the fixture's Start, so the test can't set another text by
    // that name.
    const QPoint Start = Control->PointOf(0);
    const QImage Short = Grab().copy(QRect(Start, QSize(Width, Control->LineHeight())));
    EXPECT_EQ(FarEnd, Short);
    // Two empty strips would be equal too, so at least one pixel must differ from the background.
    EXPECT_LT(CountPixels(Short, Short.rect(), Control->palette().color(QPalette::Base).rgb()),
              Short.width() * Short.height())
        << "something is drawn";
}

// Selection in the palette's highlight, control characters and the bytes the code page leaves
// undefined as boxes in the text colour, the caret in the text colour.
TEST_F(EditControlTest, DrawsSelectionControlCharactersAndTheCaretInThePalettesColours)
{
    const QRgb Text = Control->palette().color(QPalette::Text).rgb();
    const QRgb Highlight = Control->palette().color(QPalette::Highlight).rgb();
    ASSERT_NE(Text, Highlight);
    Control->clearFocus();
    // The bytes 0x01, 0x90 and 0x7F stand at the odd offsets 1, 3 and 5, each behind a letter.
    Start("a\x01" "b\x90" "c\x7f", 0, 0);
    QImage Image = Grab();
    for (const int Control_ : {1, 3, 5}) {
        // A QRect made of two points includes both corners, hence the -1 on the right and at the
        // bottom: the box ends just before the next character and the next line.
        const QRect Box(Control->PointOf(Control_), Control->PointOf(Control_ + 1) + QPoint(-1, Control->LineHeight() - 1));
        EXPECT_GT(CountPixels(Image, Box, Text), Box.width() * Box.height() / 4) << "a box for byte " << Control_;
    }
    Control->Select(0, 2);
    Image = Grab();
    // Three pixels wide at the left edge of the selected a. Some pixels may belong to the letter
    // itself, so a single one in the highlight colour is enough.
    const QRect Selected(Control->PointOf(0), Control->PointOf(0) + QPoint(2, Control->LineHeight() - 1));
    EXPECT_GT(CountPixels(Image, Selected, Highlight), 0) << "the selection";

    Control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Control));
    Control->setFocus();
    Control->Select(4, 4);
    // The caret blinks, so the picture has to be taken right after it is found shown. Exactly one
    // column of pixels, as high as the line, must then have the text colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control->CaretShown(); }));
    Image = Grab();
    const QPoint Caret = Control->PointOf(4);
    EXPECT_EQ(CountPixels(Image, QRect(Caret, QSize(1, Control->LineHeight())), Text), Control->LineHeight());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Control->CaretShown(); })) << "it blinks";
}

// Whether two pictures of the same size differ in no pixel by more than a few levels: the
// toolkit shades a line drawn under one clip a little differently from the same line drawn under
// another, while a thumb left behind differs from the groove by far more.
bool LooksAlike(const QImage& One, const QImage& Other)
{
    if (One.size() != Other.size())
        return false;
    // Applied to red, green and blue separately: a pixel may be off by 24 in each of them and
    // still pass, while 25 in a single one fails.
    constexpr int Levels = 24;
    for (int Y = 0; Y < One.height(); ++Y)
        for (int X = 0; X < One.width(); ++X) {
            const QColor A = One.pixelColor(X, Y);
            const QColor B = Other.pixelColor(X, Y);
            if (std::abs(A.red() - B.red()) > Levels || std::abs(A.green() - B.green()) > Levels ||
                std::abs(A.blue() - B.blue()) > Levels)
                return false;
        }
    return true;
}

// A key draws again only the lines it changes, a jump along long lines only the rows that hold
// lines, and a moved or resized thumb of either scroll bar only where it was and is: what the screen
// shows after each key is what a drawing of the whole viewport and of the whole bars shows.
TEST_F(EditControlTest, ShowsAfterEachKeyWhatAWholeDrawingShows)
{
    Control->clearFocus();  // no caret blinking between the two pictures
    std::string Lines;
    for (int Line = 0; Line < 40; ++Line)
        Lines += "Zeile " + std::to_string(Line) + (Line % 3 ? "\r\n" : "\n");
    std::string Long;
    for (int Word = 0; Word < 3000; ++Word)
        Long += "Wort" + std::to_string(Word) + (Word % 7 ? " " : "\t");
    const TStroke Alphabet = T("abcdefghijklmnopqrstuvwxyz");
    const struct {
        const char* Name;
        std::string Text;
        int Caret;
        std::vector<TStroke> Keys;
    } Cases[] = {
        {"short lines", Lines, 20,
         {T("abc"), K(Qt::Key_Return), K(Qt::Key_Right, Shift), K(Qt::Key_Down, Shift), K(Qt::Key_Backspace),
          K(Qt::Key_Left), K(Qt::Key_Delete), K(Qt::Key_Up), T("x"), K(Qt::Key_Z, Ctrl), K(Qt::Key_End, CtrlShift),
          K(Qt::Key_Home), K(Qt::Key_End, Ctrl), K(Qt::Key_Home, Ctrl), K(Qt::Key_PageDown), K(Qt::Key_End, Ctrl)}},
        {"long lines", "kurz\r\n" + Long + "\r\n" + Long.substr(0, Long.size() / 2), 0,
         {K(Qt::Key_Down), K(Qt::Key_End), K(Qt::Key_Home), K(Qt::Key_End), T("y"), K(Qt::Key_Down), K(Qt::Key_End),
          K(Qt::Key_Up), K(Qt::Key_Home, Ctrl), K(Qt::Key_End, Ctrl), K(Qt::Key_Home, Shift), K(Qt::Key_Backspace)}},
        // Letters at the start of the longest line widen the horizontal range in steps; emptying
        // the line leaves nothing to scroll, and undoing it brings the range back.
        {"a growing line", Long.substr(0, 120), 0,
         {Alphabet, Alphabet, Alphabet, Alphabet, Alphabet, Alphabet, K(Qt::Key_End, Shift), K(Qt::Key_Backspace),
          T("x"), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl)}},
    };
    QScreen* Screen = Control->screen();
    // Reads what is on the screen without asking the widget to draw, so anything a partial drawing
    // missed is still there to be seen.
    const auto Shown = [&](QWidget* Widget) {
        const QPoint At = Widget->mapTo(Control, QPoint(0, 0));
        return Screen->grabWindow(Control->winId(), At.x(), At.y(), Widget->width(), Widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (const auto& Case : Cases) {
        Start(Case.Text, Case.Caret, Case.Caret);
        for (size_t Step = 0; Step < Case.Keys.size(); ++Step) {
            Do(Case.Keys[Step]);
            // Lets the pending paint events run; without this the picture would show the state
            // before the key.
            QTest::qWait(10);
            const QImage OnScreen = Shown(Control->viewport());
            ASSERT_FALSE(OnScreen.isNull());
            // The order matters: OnScreen was taken before Grab, which draws everything anew and
            // would wipe out the very leftovers looked for.
            EXPECT_EQ(OnScreen, Grab()) << Case.Name << ", after key " << Step;
            for (QScrollBar* Bar : {Control->horizontalScrollBar(), Control->verticalScrollBar()}) {
                if (!Bar->isVisible())
                    continue;
                const QImage BarShown = Shown(Bar);
                // The bar follows the same order: pictured as the key left it, drawn whole, then
                // pictured again.
                Bar->repaint();
                EXPECT_TRUE(LooksAlike(BarShown, Shown(Bar)))
                    << Case.Name << ", the " << (Bar == Control->verticalScrollBar() ? "vertical" : "horizontal")
                    << " scroll bar after key " << Step;
            }
        }
    }
}

// A bar shown as needed comes when a line grows wider than the viewport or the lines taller, stays
// while its range changes, and goes when they shrink back.
TEST_F(EditControlTest, ShowsAScrollBarAsNeededWhileThereIsSomethingToScroll)
{
    const std::string Wide(200, 'w');
    // Both wide texts are typed in one run, so the single Ctrl+Z takes back all 400 letters and
    // returns to "kurz", and Ctrl+Y brings them all back.
    const struct {
        TStroke Key;
        bool Horizontal;
        bool Vertical;
    } Steps[] = {
        {T(Wide.c_str()), true, false},      // wider than the viewport
        {T(Wide.c_str()), true, false},      // wider still: the range changes, the bar stays
        {K(Qt::Key_Z, Ctrl), false, false},  // back to the short line
        {K(Qt::Key_Y, Ctrl), true, false},
        {K(Qt::Key_A, Ctrl), true, false},
        {T("x"), false, false},              // the whole text replaced by a letter
        {K(Qt::Key_Return), false, false},
    };
    Start("kurz", 4, 4);
    // Waits until both bars are in the expected state, since a bar need not come or go within the
    // key event itself.
    const auto Shown = [&](bool Horizontal, bool Vertical) {
        return QTest::qWaitFor([&] {
            return Control->horizontalScrollBar()->isVisible() == Horizontal &&
                   Control->verticalScrollBar()->isVisible() == Vertical;
        });
    };
    ASSERT_TRUE(Shown(false, false));
    for (size_t Step = 0; Step < std::size(Steps); ++Step) {
        Do(Steps[Step].Key);
        EXPECT_TRUE(Shown(Steps[Step].Horizontal, Steps[Step].Vertical)) << "after key " << Step;
    }
    for (int Line = 0; Line < 40; ++Line)
        Do(K(Qt::Key_Return));
    EXPECT_TRUE(Shown(false, true)) << "after many lines";
    // Line ends typed in a row form one undo step, so one Ctrl+Z removes them all and only the x
    // typed over the selection is left.
    Do(K(Qt::Key_Z, Ctrl));
    EXPECT_TRUE(Shown(false, false)) << "after the lines went back";
}

TEST_F(EditControlTest, ContextMenuOffersTheEditingCommands)
{
    // Opens the context menu, triggers the action whose caption is Command without its '&', and
    // tells whether there was one. If Captions is given, it receives the captions of all actions
    // except separators, in menu order.
    const auto Choose = [&](const QString& Command, QStringList* Captions = nullptr) {
        bool Chosen = false;
        // Set up before the menu is opened, so that it runs while the menu is up, even if the
        // event that opens the menu doesn't return until it closes.
        QTimer::singleShot(0, [&] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(Menu, nullptr);
            for (QAction* Action : Menu->actions()) {
                if (Captions && !Action->isSeparator())
                    Captions->append(Action->text());
                if (Action->text().remove('&') == Command && !Chosen) {
                    // Closed before the command runs, so the command acts with the menu out of the
                    // way. The loop then goes on, which keeps the list of captions complete.
                    Menu->close();
                    Action->trigger();
                    Chosen = true;
                }
            }
            // A menu left open would keep the wait below from ever succeeding.
            if (!Chosen)
                Menu->close();
        });
        QContextMenuEvent Open(QContextMenuEvent::Mouse, Inside(1), Control->viewport()->mapToGlobal(Inside(1)));
        QApplication::sendEvent(Control->viewport(), &Open);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
        return Chosen;
    };
    // Each command starts from "abcd" with "bc" selected. Select All comes last because the check
    // after the loop reads the selection it leaves.
    const struct {
        const char* Command;
        std::string After;
    } Cases[] = {{"Cut", "ad"}, {"Delete", "ad"}, {"Paste", "a1\r2d"}, {"Select All", "abcd"}};
    for (const auto& Case : Cases) {
        QApplication::clipboard()->setText(QStringLiteral("1\r2"));
        Start("abcd", 1, 3);
        ASSERT_TRUE(Choose(QString::fromLatin1(Case.Command))) << Case.Command;
        EXPECT_EQ(Held(), Case.After) << Case.Command;
        EXPECT_EQ(Changes, Case.After == "abcd" ? 0 : 1) << Case.Command;
    }
    EXPECT_EQ(Control->Selection(), (TSelection{0, 4})) << "Select All";
    Start("abcd", 1, 3);
    Do(T("x"));
    ASSERT_TRUE(Choose(QStringLiteral("Undo")));
    EXPECT_EQ(Held(), "abcd");
    ASSERT_TRUE(Choose(QStringLiteral("Redo")));
    EXPECT_EQ(Held(), "axd");

    // In the user's language, from the toolkit's own translations.
    QTranslator German;
    ASSERT_TRUE(German.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::installTranslator(&German);
    QStringList Captions;
    // Called for the captions alone, so the result isn't used. The menu has to be opened while the
    // translator is installed.
    Choose(QString(), &Captions);
    // Taken out before the comparison, so the tests that follow see the untranslated captions
    // again.
    QApplication::removeTranslator(&German);
    EXPECT_EQ(Captions, (QStringList{QString::fromUtf8("&R\xc3\xbc" "ckg\xc3\xa4ngig"),
                                     QStringLiteral("Wieder&herstellen"), QStringLiteral("&Ausschneiden"),
                                     QStringLiteral("&Kopieren"), QString::fromUtf8("Einf&\xc3\xbcgen"),
                                     QString::fromUtf8("L\xc3\xb6schen"), QString::fromUtf8("Alles ausw\xc3\xa4hlen")}));
}

// What an assistive technology reads and edits: the text, the caret and the selection.
TEST_F(EditControlTest, OffersItsTextCaretAndSelectionToAssistiveTechnologies)
{
    Start("eins zwei", 5, 9);
    // Qt keeps and owns the interface, so the test must not delete it.
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Control);
    ASSERT_NE(Interface, nullptr);
    QAccessibleTextInterface* Text = Interface->textInterface();
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Interface->role(), QAccessible::EditableText);
    EXPECT_EQ(Text->text(0, Text->characterCount()), QStringLiteral("eins zwei"));
    EXPECT_EQ(Text->text(5, -1), QStringLiteral("zwei"));
    EXPECT_EQ(Text->cursorPosition(), 9);
    int From = -1;
    int To = -1;
    Text->selection(0, &From, &To);
    EXPECT_EQ(std::make_pair(From, To), std::make_pair(5, 9));
    Text->setSelection(0, 1, 3);
    EXPECT_EQ(Control->Selection(), (TSelection{1, 3}));
    Text->setCursorPosition(4);
    EXPECT_EQ(Control->Selection(), (TSelection{4, 4}));
    // Expects a position on the screen, hence the mapping from the viewport; the point made for
    // offset 6 must lead back to 6.
    EXPECT_EQ(Text->offsetAtPoint(Control->viewport()->mapToGlobal(Inside(6))), 6);
    // Text that comes in this way passes through the code page like typed text: the alpha becomes
    // '?', and replacing four characters counts as one change.
    Interface->editableTextInterface()->replaceText(0, 4, QString::fromUtf8("dr\xce\xb1i"));
    EXPECT_EQ(Held(), "dr?i zwei");
    EXPECT_EQ(Changes, 1);
}

// What an assistive technology is told: every insertion and removal where it happened, and the
// caret. Only a platform that has assistive technologies delivers these (not the offscreen one).
TEST_F(EditControlTest, TellsAssistiveTechnologiesOfEveryChange)
{
    // The handler is a plain function pointer and can't capture anything, so it reaches the list
    // through this static pointer and does nothing while that is null.
    static std::vector<std::string>* Events = nullptr;
    std::vector<std::string> Seen;
    Events = &Seen;
    QAccessible::installUpdateHandler([](QAccessibleEvent* Event) {
        if (!Events)
            return;
        if (Event->type() == QAccessible::TextInserted) {
            auto* Inserted = static_cast<QAccessibleTextInsertEvent*>(Event);
            Events->push_back("+" + std::to_string(Inserted->changePosition()) + " " + Inserted->textInserted().toStdString());
        } else if (Event->type() == QAccessible::TextRemoved) {
            auto* Removed = static_cast<QAccessibleTextRemoveEvent*>(Event);
            Events->push_back("-" + std::to_string(Removed->changePosition()) + " " + Removed->textRemoved().toStdString());
        } else if (Event->type() == QAccessible::TextCaretMoved) {
            Events->push_back("caret " + std::to_string(static_cast<QAccessibleTextCursorEvent*>(Event)->cursorPosition()));
        }
    });
    QAccessible::setActive(true);  // as the platform does when an assistive technology starts listening
    const bool Delivered = QAccessible::isActive();
    Start("eins zwei", 5, 9);
    // Drops what Start itself reported, so the list begins with the first key.
    Seen.clear();
    Do(T("x"));
    Do(K(Qt::Key_Backspace));
    Do(K(Qt::Key_Z, Ctrl));
    Control->Select(3, 3);
    // Undone before the test can skip or fail: the handler belongs to the whole program, and
    // Events would otherwise point to a list that ends with this test.
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Events = nullptr;
    if (!Delivered)
        GTEST_SKIP() << "this platform delivers no accessibility events";
    // The x over "zwei" gives a removal, an insertion and the caret at 6; Backspace gives a
    // removal and 5; Ctrl+Z takes back only the Backspace, so x returns at 5 with the caret at 6;
    // Select gives 3.
    EXPECT_EQ(Seen, (std::vector<std::string>{"-5 zwei", "+5 x", "caret 6", "-5 x", "caret 5", "+5 x", "caret 6",
                                              "caret 3"}));
}

}  // namespace
