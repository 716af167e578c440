// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control keeps every text byte for byte and raises one change per edit.

#include "ByteTexts.h"
#include "ChunkedText.h"
#include "CodePage.h"
#include "EditControl.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "Memo.h"
#include "QtConvert.h"
#include "SysUtils.h"
#include "Toolkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Builds a property value that is a name, such as alClient or True. Kind tells the receiver to
// read Text.
TPropertyValue Identifier(const char* Name)
{
    TPropertyValue Value;
    Value.Kind = TPropertyValue::Identifier;
    Value.Text = Name;
    return Value;
}

// The counterpart for numbers: Kind tells the receiver to read Number, and Text is not set.
TPropertyValue Integer(int Number)
{
    TPropertyValue Value;
    Value.Kind = TPropertyValue::Integer;
    Value.Number = Number;
    return Value;
}

// The members are public because the edits in the tables below are functions that get a MemoTest&
// and use Key, Type and Changes through it; C++ would refuse protected members reached that way
// from a derived test.
class MemoTest : public testing::Test {
public:
    void SetUp() override
    {
        Form = new TForm(Application);
        Form->SetProperty("Font.Name", Identifier("MS Sans Serif"));
        Form->SetProperty("Font.Height", Integer(-11));
        // The form is the memo's owner, and TearDown deletes the form alone.
        Memo = new TMemo(Form);
        Form->InsertChild(Memo);
        Memo->SetProperty("Align", Identifier("alClient"));
        Memo->SetProperty("ScrollBars", Identifier("ssBoth"));
        Memo->SetProperty("WantTabs", Identifier("True"));
        // Counts the changes for the tests. A test that sets an OnChange of its own replaces this
        // handler and has to count by itself.
        Memo->SetEvent("OnChange", [this](TObject* Sender) {
            EXPECT_EQ(Sender, Memo);
            ++Changes;
        });
        Form->SetBounds(0, 0, 400, 300);
        // The focus is set after the form is shown, as the keys of the tests go to a control in a
        // visible window.
        Form->Show();
        Editor()->setFocus();
    }

    void TearDown() override
    {
        Form->Hide();
        delete Form;
    }

    // The cast is unchecked: it holds as long as the widget behind a TMemo is a TEditControl.
    TEditControl* Editor() const { return static_cast<TEditControl*>(WidgetOf(Memo)); }
    // Positions count the bytes of the ANSI text, not the UTF-8 bytes the control holds: an umlaut
    // moves them by 1.
    int Anchor() const { return Editor()->Selection().Anchor; }
    int Caret() const { return Editor()->Selection().Caret; }
    // A point inside the character at Offset.
    QPoint PointInside(int Offset) const { return Editor()->PointOf(Offset) + QPoint(1, 3); }

    // Starts from a text with the caret or a selection at byte positions, and no change counted
    // yet.
    void Start(const std::string& Text, int Anchor, int Caret)
    {
        // The order matters: the selection refers to the new text, and the assignment may itself
        // raise a change, so the counter is cleared last.
        Memo->Text = AnsiOf(Text);
        Editor()->Select(Anchor, Caret);
        Changes = 0;
    }

    void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Editor(), static_cast<Qt::Key>(KeyCode), Modifiers);
    }

    // Types each character as a key of its own that delivers it as text, as a keyboard layout
    // or an input method does for characters beyond ASCII.
    void Type(const QString& Text)
    {
        // Goes by whole code points, so a character beyond the Basic Multilingual Plane, two units
        // in a QString, is delivered as one key and not as two halves.
        for (const char32_t Character : Text.toUcs4()) {
            const QString One = QString::fromUcs4(&Character, 1);
            // The key code is 0, so the control can go only by the text of the event.
            QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Editor(), &Press);
            QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Editor(), &Release);
        }
    }

    // Drags Text from another program over the control and drops it at byte Position.
    void Drop(const QString& Text, int Position)
    {
        // Data lives to the end of this function, longer than the events that point to it;
        // sendEvent delivers them before it returns.
        QMimeData Data;
        Data.setText(Text);
        const QPoint Where = PointInside(Position);
        QWidget* Target = Editor()->viewport();
        QDragEnterEvent Enter(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDragMoveEvent Move(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Move);
        // Sent without asking whether the control accepted the drag. In a real drag a control that
        // refused would not get the drop, so the test is stricter than that.
        QDropEvent Dropped(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Dropped);
    }

    // Chooses a command from the control's context menu, opened over the selection.
    void ChooseFromContextMenu(const QString& Command)
    {
        bool Chosen = false;
        // Set up before the menu is opened, since the call that opens it may run the menu's own
        // event loop and not return until the menu is closed.
        QTimer::singleShot(0, [&] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(Menu, nullptr);
            for (QAction* Action : Menu->actions()) {
                // The ampersand marks the shortcut letter in a menu text and is taken out for the
                // comparison.
                if (Action->text().remove('&') == Command) {
                    Menu->close();
                    Action->trigger();
                    Chosen = true;
                }
            }
        });
        // Halfway between anchor and caret, so that the click falls into the selection: for 1 and
        // 3 it is the character at 2. The commands chosen act on that selection.
        const QPoint Where = PointInside((Anchor() + Caret()) / 2);
        QContextMenuEvent Open(QContextMenuEvent::Mouse, Where, Editor()->viewport()->mapToGlobal(Where));
        QApplication::sendEvent(Editor()->viewport(), &Open);
        // An ASSERT inside the timer's function leaves only that function. This wait is what makes
        // a missing menu or command fail here, with its name.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Chosen; })) << "no command " << Command.toStdString();
    }

    TForm* Form = nullptr;
    TMemo* Memo = nullptr;
    // Changes seen since Start or since a test last set it to 0.
    int Changes = 0;
};

TEST_F(MemoTest, ReadsBackEveryTextByteForByte)
{
    // Starts at 1 because a 0 byte ends an assigned text and could not be read back.
    std::string EveryByte;
    for (int Byte = 1; Byte <= 255; ++Byte)
        EveryByte += static_cast<char>(Byte);
    // The long case places a character that is two bytes in UTF-8 between two runs of 200000 ASCII
    // bytes. Literals such as "no\xa0" "break" are split because the b would otherwise be read as
    // part of the hex escape.
    const std::string Cases[] = {
        "",
        EveryByte,
        "CR LF\r\nLF\nCR\rCR CR LF\r\r\nLF CR\n\rend",
        "\r\n\r\n",
        "\t\x01\x1b\x7f\x81\x8d\x8f\x90\x9d control characters",
        "no\xa0" "break\xa0spaces \xe4\xf6\xfc\xdf \x80 \x85 \x96",
        std::string(200000, 'x') + "\xe4" + std::string(200000, 'y'),
        EveryByte + "\n" + EveryByte + "\r" + EveryByte + "\r\n" + EveryByte,
    };
    // The same memo takes the cases one after another, so each text also has to replace the
    // previous one completely, a shorter one included.
    for (const std::string& Text : Cases) {
        Memo->Text = AnsiOf(Text);
        EXPECT_EQ(BytesOf(Memo->Text), Text) << "text of " << Text.size() << " bytes";
    }
}

// The 0 byte in the first chunk, in a later one, in several, or none.
TEST_F(MemoTest, TakesAnAssignedTextUpToItsFirstZeroByte)
{
    // Made by length, since a literal "\0" turned into a string would end at once and be empty.
    const std::string Zero(1, '\0');
    const struct {
        // The pieces of one text as the memo receives it. In the second case "ab" is taken whole,
        // "cd" up to its 0 byte, and the third piece not at all.
        std::vector<std::string> Chunks;
        std::string Taken;
    } Cases[] = {
        {{"ab" + Zero + "cd"}, "ab"},
        {{"ab", "cd" + Zero + "e", "f" + Zero}, "abcd"},
        {{"ab", "cd", Zero + "e"}, "abcd"},
        {{"ab", "cd", "ef"}, "abcdef"},
    };
    for (const auto& Case : Cases) {
        Memo->Text = ChunkedText(Case.Chunks);
        EXPECT_EQ(BytesOf(Memo->Text), Case.Taken) << Case.Taken;
    }
}

TEST_F(MemoTest, AssigningADifferentTextRaisesOneChangeBeforeReturning)
{
    // Long stands before and after a single different letter, so a comparison that looks only at
    // the ends or at the length of the texts would miss the change.
    const std::string Long(40, 'x');
    const std::pair<std::string, std::string> Cases[] = {
        {"erster Text", "zweiter Text"},
        {"", "a"},
        {"a", ""},
        {"gr\xfc\xdf" "e", "gr\xf6\xdf" "e"},
        {"a\x80", "a\x81"},
        {"Zeile\r\n", "Zeile\n\r"},
        {Long + "y" + Long, Long + "z" + Long},
        {Long + "\xe4", Long + "\xe4\xe4"},
    };
    std::string SeenInHandler;
    // Reads the memo inside the handler: the new text must already be in place when the change is
    // raised, not just after the assignment.
    Memo->OnChange = [&](TObject*) {
        ++Changes;
        SeenInHandler = BytesOf(Memo->Text);
    };
    for (const auto& [Before, After] : Cases) {
        Memo->Text = AnsiOf(Before);
        // Leaves a step in the undo history. Without it, the Ctrl+Z below would have nothing to
        // undo in any case and would prove nothing.
        Type("+");
        Changes = 0;

        Memo->Text = AnsiOf(After);

        EXPECT_EQ(Changes, 1) << Before << " -> " << After;
        EXPECT_EQ(SeenInHandler, After);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(BytesOf(Memo->Text), After) << "a new text leaves nothing to undo";
    }
}

TEST_F(MemoTest, AssigningTheTextItHoldsChangesNothing)
{
    std::string Text;
    for (int Line = 0; Line < 200; ++Line)
        Text += "Zeile " + std::to_string(Line) + " \xe4\x80\r\n";
    Memo->Text = AnsiOf(Text);
    Key(Qt::Key_End, Qt::ControlModifier);
    // Typed rather than assigned, so that the text has a step to undo.
    Type(QStringLiteral("Ende"));
    Editor()->Select(10, 25);
    // Scrolls away from the selection, so that the place in view and the selection are checked
    // apart from each other.
    Editor()->verticalScrollBar()->setValue(120);
    const int FirstLine = Editor()->FirstVisibleLine();
    Changes = 0;

    // The same bytes as the memo holds after the typing, so the assignment must leave selection,
    // scroll position and undo history alone.
    Memo->Text = AnsiOf(Text + "Ende");

    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Anchor(), 10);
    EXPECT_EQ(Caret(), 25);
    EXPECT_EQ(Editor()->FirstVisibleLine(), FirstLine);
    Key(Qt::Key_Z, Qt::ControlModifier);  // the typing is still there to undo
    // One undo takes back the four letters of "Ende" together.
    EXPECT_EQ(BytesOf(Memo->Text), Text);
}

TEST_F(MemoTest, WritingBackItsTextFromTheChangeHandlerLeavesTheCaretAfterTheTypedCharacter)
{
    // Assigns the memo its own text from within its change. This ends only because an equal text
    // raises no change; otherwise the handler would call itself without end.
    Memo->OnChange = [&](TObject*) {
        ++Changes;
        Memo->Text = Memo->GetText();
    };
    Start("Hallo Welt", 5, 5);

    Type(QStringLiteral(","));

    EXPECT_EQ(BytesOf(Memo->Text), "Hallo, Welt");
    EXPECT_EQ(Changes, 1);
    // The caret starts at 5 and the comma moves it to 6. Writing the text back must not set it to
    // the start or the end.
    EXPECT_EQ(Caret(), 6);
}

// One edit of a table: Before is set with the selection from Anchor to Caret, in bytes, then Edit
// runs on the test and After is the text expected.
struct TEditCase {
    const char* Name;
    std::string Before;
    long Anchor;
    long Caret;
    std::function<void(MemoTest&)> Edit;
    std::string After;
};

TEST_F(MemoTest, EachEditRaisesExactlyOneChange)
{
    // The returned function captures by value, because it is stored in the table and called after
    // Keys has returned.
    const auto Keys = [](int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        return [=](MemoTest& Test) { Test.Key(KeyCode, Modifiers); };
    };
    const auto Paste = [](const char* ClipboardText, int KeyCode, Qt::KeyboardModifiers Modifiers) {
        return [=](MemoTest& Test) {
            // The clipboard is filled when the case runs, not when the table is built; otherwise
            // each case would paste the text of the last one built.
            QApplication::clipboard()->setText(QString::fromUtf8(ClipboardText));
            Test.Key(KeyCode, Modifiers);
        };
    };
    const auto UndoAfter = [](std::function<void(MemoTest&)> Edit) {
        return [=](MemoTest& Test) {
            Edit(Test);
            // Drops the change of the edit itself, so that the count below is that of the undo
            // alone.
            Test.Changes = 0;
            Test.Key(Qt::Key_Z, Qt::ControlModifier);
        };
    };
    const auto FromMenu = [](const char* Command, const char* ClipboardText = "") {
        return [=](MemoTest& Test) {
            QApplication::clipboard()->setText(QString::fromUtf8(ClipboardText));
            Test.ChooseFromContextMenu(QString::fromUtf8(Command));
        };
    };
    // Some offsets: in "a\r\nb" position 3 lies behind the LF, and one Backspace takes CR and LF
    // together. In "a\r\nb\r\nc" the range 0 to 4 is "a\r\nb", which a Tab replaces instead of
    // indenting the lines. Enter inserts CR LF also where the line ends in a lone LF, and
    // Shift+Tab inserts a tab like Tab.
    const TEditCase Cases[] = {
        {"typed character", "ab", 1, 1, [](MemoTest& Test) { Test.Type("x"); }, "axb"},
        {"typed over a selection", "abcd", 1, 3, [](MemoTest& Test) { Test.Type("x"); }, "axd"},
        {"Backspace", "abc", 2, 2, Keys(Qt::Key_Backspace), "ac"},
        {"Delete", "abc", 0, 0, Keys(Qt::Key_Delete), "bc"},
        {"Backspace over a CR LF", "a\r\nb", 3, 3, Keys(Qt::Key_Backspace), "ab"},
        {"Enter", "ab", 1, 1, Keys(Qt::Key_Return), "a\r\nb"},
        {"Enter on a line ended by LF", "a\nb", 1, 1, Keys(Qt::Key_Return), "a\r\n\nb"},
        {"Tab", "ab", 1, 1, Keys(Qt::Key_Tab), "a\tb"},
        {"Tab over lines", "a\r\nb\r\nc", 0, 4, Keys(Qt::Key_Tab), "\t\r\nc"},
        {"Shift+Tab", "ab", 1, 1, Keys(Qt::Key_Backtab, Qt::ShiftModifier), "a\tb"},
        {"Ctrl+V over a selection", "abcd", 1, 3, Paste("XYZ", Qt::Key_V, Qt::ControlModifier), "aXYZd"},
        {"Shift+Insert", "ab", 1, 1, Paste("X", Qt::Key_Insert, Qt::ShiftModifier), "aXb"},
        {"Ctrl+X", "abcd", 1, 3, Keys(Qt::Key_X, Qt::ControlModifier), "ad"},
        {"Shift+Delete", "abcd", 1, 3, Keys(Qt::Key_Delete, Qt::ShiftModifier), "ad"},
        {"Ctrl+Backspace", "eins zwei", 9, 9, Keys(Qt::Key_Backspace, Qt::ControlModifier), "eins "},
        {"undo of a typed character", "ab", 1, 1, UndoAfter([](MemoTest& Test) { Test.Type("x"); }), "ab"},
        {"undo of a paste over a selection", "abcd", 1, 3,
         UndoAfter(Paste("XYZ", Qt::Key_V, Qt::ControlModifier)), "abcd"},
        {"Paste from the context menu", "abcd", 1, 3, FromMenu("Paste", "1\n2"), "a1\n2d"},
        {"Cut from the context menu", "abcd", 1, 3, FromMenu("Cut"), "ad"},
        {"Delete from the context menu", "abcd", 1, 3, FromMenu("Delete"), "ad"},
        {"Undo from the context menu", "abcd", 1, 3,
         [=](MemoTest& Test) {
             // Paste gives back a function, which is called here at once on the test.
             Paste("XYZ", Qt::Key_V, Qt::ControlModifier)(Test);
             Test.Changes = 0;
             Test.ChooseFromContextMenu("Undo");
         },
         "abcd"},
        {"redo", "ab", 1, 1,
         [](MemoTest& Test) {
             // The text goes from "ab" to "a" by Delete, back to "ab" by undo and to "a" by redo;
             // the count is cleared just before the last step.
             Test.Key(Qt::Key_Delete);
             Test.Key(Qt::Key_Z, Qt::ControlModifier);
             Test.Changes = 0;
             Test.Key(Qt::Key_Y, Qt::ControlModifier);
         },
         "a"},
    };
    for (const TEditCase& Case : Cases) {
        Start(Case.Before, Case.Anchor, Case.Caret);
        Case.Edit(*this);
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
        // Replacing a selection removes and inserts, yet the owner of the memo must hear of it
        // once.
        EXPECT_EQ(Changes, 1) << Case.Name;
    }
}

TEST_F(MemoTest, CopyAndCaretMovesRaiseNoChange)
{
    Start("eins zwei\r\ndrei", 0, 4);

    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    // The selection grows only after both copy keys, so the clipboard must still hold "eins", the
    // four bytes selected by Start.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down);
    Key(Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("eins"));
    EXPECT_EQ(Changes, 0);
}

TEST_F(MemoTest, MovesTheCaretAsAStandardEditControl)
{
    struct TMoveCase {
        const char* Name;
        long Caret;
        int KeyCode;
        Qt::KeyboardModifiers Modifiers;
        long Anchor;
        long NewCaret;
    };
    // The offsets belong to "eins\r\n  zwei": the first line ends at 4, the second starts at 6
    // with two blanks, its word starts at 8 and the text ends at 12. Home from 9 therefore goes to
    // 6 and not to the word at 8, and Up from column 6 stops at 4, since the first line has four
    // characters.
    const TMoveCase Cases[] = {
        {"Home goes to the start of the line, past its blanks", 9, Qt::Key_Home, Qt::NoModifier, 6, 6},
        {"Shift+Home selects to the start of the line", 9, Qt::Key_Home, Qt::ShiftModifier, 9, 6},
        {"End", 6, Qt::Key_End, Qt::NoModifier, 12, 12},
        {"Ctrl+Right moves past blanks to the word", 6, Qt::Key_Right, Qt::ControlModifier, 8, 8},
        {"Ctrl+Shift+Left selects a word", 4, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 4, 0},
        {"Ctrl+End", 0, Qt::Key_End, Qt::ControlModifier, 12, 12},
        {"Up to a shorter line stops at its end", 12, Qt::Key_Up, Qt::NoModifier, 4, 4},
    };
    // Caret is used for both ends, so each move starts without a selection.
    for (const TMoveCase& Case : Cases) {
        Start("eins\r\n  zwei", Case.Caret, Case.Caret);
        Key(Case.KeyCode, Case.Modifiers);
        EXPECT_EQ(Anchor(), Case.Anchor) << Case.Name;
        EXPECT_EQ(Caret(), Case.NewCaret) << Case.Name;
    }
}

TEST_F(MemoTest, ExtraEditorCommandsAreUnbound)
{
    // Each key with the text that the X server delivers with it.
    struct TKeyCase {
        const char* Name;
        int KeyCode;
        Qt::KeyboardModifiers Modifiers;
        const char* Text;
    };
    // Kept as one value because several of the keys below need both modifiers.
    const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const TKeyCase Cases[] = {
        {"duplicate", Qt::Key_D, Qt::ControlModifier, "\x04"},
        {"cut line", Qt::Key_L, Qt::ControlModifier, "\x0c"},
        {"delete line", Qt::Key_L, CtrlShift, "\x0c"},
        {"transpose lines", Qt::Key_T, Qt::ControlModifier, "\x14"},
        {"copy line", Qt::Key_T, CtrlShift, "\x14"},
        {"lower case", Qt::Key_U, Qt::ControlModifier, "\x15"},
        {"upper case", Qt::Key_U, CtrlShift, "\x15"},
        {"delete to line start", Qt::Key_Backspace, CtrlShift, "\b"},
        {"delete to line end", Qt::Key_Delete, CtrlShift, "\x7f"},
        {"zoom in", Qt::Key_Plus, Qt::ControlModifier, "+"},
        {"zoom out", Qt::Key_Minus, Qt::ControlModifier, "-"},
        {"a digit with Ctrl", Qt::Key_1, Qt::ControlModifier, "1"},
        {"overtype", Qt::Key_Insert, Qt::NoModifier, ""},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    };
    for (const TKeyCase& Case : Cases) {
        // 13 to 19 is the word "Zweite", behind 11 letters and a CR LF. With a selection, a case
        // change or a cut would visibly alter the text.
        Start("Erste Zeile\r\nZweite Zeile", 13, 19);
        // Sends the text along with the key, so a control that drops the command but inserts its
        // control character or digit fails as well.
        QTest::sendKeyEvent(QTest::Click, Editor(), static_cast<Qt::Key>(Case.KeyCode), QString::fromLatin1(Case.Text),
                            Case.Modifiers);
        EXPECT_EQ(BytesOf(Memo->Text), "Erste Zeile\r\nZweite Zeile") << Case.Name;
        EXPECT_EQ(Changes, 0) << Case.Name;
        // A second check on a fresh text: had the Insert key switched to overtyping, the x would
        // replace the a and give "xbc".
        Start("abc", 0, 0);
        Type("x");
        EXPECT_EQ(BytesOf(Memo->Text), "xabc") << Case.Name << ": typing still inserts";
    }
}

TEST_F(MemoTest, TypedCharactersOutsideTheCodePageBecomeQuestionMarks)
{
    Start("", 0, 0);

    // Six characters, six keys. The emoji is two units in UTF-16 but must become a single question
    // mark.
    Type(QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xce\xa9\xf0\x9f\x98\x80\xc2\xa0z"));  // ä € Ω 😀 NBSP z

    QInputMethodEvent Composed;
    // An input method delivers both letters in one commit. The first is outside the code page and
    // becomes a question mark; the second is kept as 0xE9.
    Composed.setCommitString(QString::fromUtf8("\xce\xb1\xc3\xa9"));  // α é
    QApplication::sendEvent(Editor(), &Composed);

    EXPECT_EQ(BytesOf(Memo->Text), "\xe4\x80??\xa0z?\xe9");
    // Six keys and one commit make seven changes; the commit counts once although it brings two
    // characters.
    EXPECT_EQ(Changes, 7);
}

TEST_F(MemoTest, PastesExactlyWhatTheCodePageHolds)
{
    struct TPasteCase {
        const char* Name;
        QString Clipboard;
        std::string After;
    };
    // The strings with a zero character are given with their length, since a conversion that looks
    // for the terminator would stop at that character.
    const TPasteCase Cases[] = {
        {"line ends as they are", QStringLiteral("1\n2\r3\r\n4\n\r5"), "<1\n2\r3\r\n4\n\r5>"},
        {"characters outside the code page", QString::fromUtf8("\xce\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xc3\xbc"),
         "<?\x80?\xfc>"},
        {"up to a zero character", QString::fromUtf16(u"ab\0cd", 5), "<ab>"},
        {"nothing before a zero character", QString::fromUtf16(u"\0cd", 3), "<>"},
    };
    for (const TPasteCase& Case : Cases) {
        // The caret stands between the brackets, so the result shows what was inserted and that
        // the text around it is untouched.
        Start("<>", 1, 1);
        QApplication::clipboard()->setText(Case.Clipboard);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
    }
}

// Every way in ends a text at its first 0 character, as a paste does (see the test above): the
// control's text never holds a 0 byte, which would cut the document's text short when it is saved.
TEST_F(MemoTest, NoWayInPutsAZeroByteIntoTheText)
{
    // Five units with the zero in the middle; the length has to be given for the part behind the
    // zero to be in the string at all.
    const QString WithZero = QString::fromUtf16(u"ab\0cd", 5);
    const struct {
        const char* Name;
        std::function<void(MemoTest&)> Edit;
        std::string After;
    } Cases[] = {
        {"a key whose text holds a 0 character",
         [&](MemoTest& Test) {
             // Sent directly and not through Type, which would break the text into one key per
             // character.
             QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, WithZero);
             QApplication::sendEvent(Test.Editor(), &Press);
         },
         "<ab>"},
        {"an input method",
         [&](MemoTest& Test) {
             QInputMethodEvent Composed;
             Composed.setCommitString(WithZero);
             QApplication::sendEvent(Test.Editor(), &Composed);
         },
         "<ab>"},
        {"a drop, which the control refuses", [&](MemoTest& Test) { Test.Drop(WithZero, 1); }, "<>"},
    };
    for (const auto& Case : Cases) {
        Start("<>", 1, 1);
        Case.Edit(*this);
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
    }
}

TEST_F(MemoTest, LooksLikeAPlainEditControlInTheFormsFont)
{
    // The first line has 3000 letters and a CR LF, so the second line starts at 3002. That offset
    // is used below to see in which row it is shown.
    Start(std::string(3000, 'w') + "\r\nzweite Zeile", 0, 0);
    // Scroll ranges and positions are read below, so the window has to be on the screen and
    // painted first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Form)));
    Editor()->viewport()->repaint();

    // The second line lies exactly one line height down. If the long first line were wrapped, it
    // would lie lower.
    EXPECT_EQ(Editor()->PointOf(3002).y(), Editor()->LineHeight()) << "long lines are not wrapped";
    EXPECT_GT(Editor()->horizontalScrollBar()->maximum(), 1000) << "they scroll horizontally";
    EXPECT_TRUE(Editor()->verticalScrollBar()->isVisible()) << "both scroll bars, also when not needed";
    EXPECT_LE(Editor()->PointOf(0).x(), 2) << "no margins";
    const QFont FormFont = WindowOf(Form)->font();
    // The height of -11 set on the form in SetUp means a character height of 11 pixels.
    EXPECT_EQ(FormFont.pixelSize(), 11);
    const QString Sample = QStringLiteral("Zeile mit Text");
    Start("Zeile mit Text", 0, 0);
    int SampleWidth = 0;
    // Adds up the advance of each character by itself, so the control must place its letters one
    // by one in the form's font, without kerning between them.
    for (const QChar Character : Sample)
        SampleWidth += QFontMetrics(FormFont).horizontalAdvance(Character);
    EXPECT_EQ(Editor()->PointOf(static_cast<int>(Sample.size())).x() - Editor()->PointOf(0).x(), SampleWidth);
}

// A large text is held at once, up to its first 0 byte, and a text assigned after it replaces it.
TEST_F(MemoTest, TakesALargeTextAtOnce)
{
    std::string Large;
    while (Large.size() <= 5 * 1024 * 1024)
        Large += "Eine Zeile\r\n";
    // The text behind the 0 byte must be gone, while the more than 5 MiB before it stay complete.
    Memo->Text = AnsiOf(Large + std::string(1, '\0') + "danach");
    EXPECT_EQ(BytesOf(Memo->Text), Large) << "cut at the 0 byte";
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("x");
    EXPECT_EQ(BytesOf(Memo->Text), Large + "x");
    // Undo takes back the x and stops there: the large assigned text is not itself a step to undo.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), Large) << "only the typing to undo";

    Memo->Text = AnsiOf("klein");
    EXPECT_EQ(BytesOf(Memo->Text), "klein");
}

TEST_F(MemoTest, RefusesATextBeyondItsCapacityAndKeepsTheOneItHolds)
{
    struct TAssignCase {
        const char* Name;
        std::string Text;
        bool Fits;
    };
    // At a capacity of 12 bytes in UTF-8, six umlauts of two bytes fit and one more letter makes
    // 13. Four Euro signs of three bytes fit, but five need 15, although they are five bytes in
    // the code page. CR and LF count one byte each: 5 + 5 + 2 = 12.
    const TAssignCase Cases[] = {
        {"ASCII up to the capacity", std::string(12, 'a'), true},
        {"ASCII one byte over", std::string(13, 'a'), false},
        {"two-byte characters up to the capacity", std::string(6, '\xe4'), true},
        {"two-byte characters one byte over", std::string(6, '\xe4') + "a", false},
        {"three-byte characters up to the capacity", std::string(4, '\x80'), true},
        {"three-byte characters over, though five ANSI bytes", std::string(5, '\x80'), false},
        {"line ends count as they are", std::string(5, '\r') + std::string(5, '\n') + "\r\n", true},
    };
    for (const TAssignCase& Case : Cases) {
        Start("alt", 1, 1);
        // Set after Start, so the limit applies to the assignment under test and not to the text
        // put there first.
        Memo->SetCapacity(12);
        if (Case.Fits) {
            Memo->Text = AnsiOf(Case.Text);
            EXPECT_EQ(BytesOf(Memo->Text), Case.Text) << Case.Name;
            EXPECT_EQ(Changes, 1) << Case.Name;
        } else {
            // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
            try {
                Memo->Text = AnsiOf(Case.Text);
                ADD_FAILURE() << Case.Name << ": taken";
            } catch (const Exception& Refusal) {
                EXPECT_NE(std::string(Refusal.Message.c_str()).find("too large"), std::string::npos) << Case.Name;
            }
            // The refusal must come before anything is changed: text, change count and caret are
            // those set by Start.
            EXPECT_EQ(BytesOf(Memo->Text), "alt") << Case.Name;
            EXPECT_EQ(Changes, 0) << Case.Name;
            EXPECT_EQ(Caret(), 1) << Case.Name << ": the caret stays";
        }
        // Gives the next case its full capacity back before Start puts a text in.
        Memo->SetCapacity(TMemo::MaxCapacity);
    }
}

// The capacity is counted in UTF-8 bytes, sixteen ANSI bytes at a time: a text of every byte
// value, over many such blocks and a tail, fits exactly at its length in UTF-8.
TEST_F(MemoTest, CountsALongTextOfEveryByteInUtf8Bytes)
{
    const std::string Text = AllBytesFrom1To255();
    const size_t Utf8Length = AnsiToUtf8(Text.data(), Text.size()).size();
    // The same text at its exact length and at one byte less: the first must be taken, the second
    // refused, so a count that is off by one in either direction fails.
    for (const size_t Capacity : {Utf8Length, Utf8Length - 1}) {
        Start("alt", 1, 1);
        Memo->SetCapacity(Capacity);
        try {
            Memo->Text = AnsiOf(Text);
            // Reached only if the text was taken, which is right only at the full length. The
            // handler below makes the opposite check for a refusal.
            EXPECT_EQ(Capacity, Utf8Length) << "taken at a capacity of " << Capacity;
            EXPECT_EQ(BytesOf(Memo->Text), Text);
        } catch (const Exception&) {
            EXPECT_LT(Capacity, Utf8Length) << "refused at a capacity of " << Capacity;
            EXPECT_EQ(BytesOf(Memo->Text), "alt");
        }
        Memo->SetCapacity(TMemo::MaxCapacity);
    }
}

TEST_F(MemoTest, RefusesAnEditBeyondItsCapacityWithAMessage)
{
    const auto Keys = [](int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        return [=](MemoTest& Test) { Test.Key(KeyCode, Modifiers); };
    };
    const auto Paste = [](const char* ClipboardText) {
        return [=](MemoTest& Test) {
            QApplication::clipboard()->setText(QString::fromUtf8(ClipboardText));
            Test.Key(Qt::Key_V, Qt::ControlModifier);
        };
    };
    const auto Commit = [](const char* Text) {
        return [=](MemoTest& Test) {
            // One commit carries the whole text, so it is accepted or refused as a unit.
            QInputMethodEvent Composed;
            Composed.setCommitString(QString::fromUtf8(Text));
            QApplication::sendEvent(Test.Editor(), &Composed);
        };
    };
    struct TLimitCase {
        const char* Name;
        long Anchor;
        long Caret;
        std::function<void(MemoTest&)> Edit;
        std::string After;  // the text held is "abcdefghi", the capacity ten bytes
        bool Refused;
    };
    // Nine bytes are held and one is free. What counts is the length after the edit: the Euro sign
    // over two letters gives 9 - 2 + 3 = 10 and fits, over one letter it gives 11 and is refused.
    // Enter needs two bytes and would give 11 as well.
    const TLimitCase Cases[] = {
        {"a letter up to the capacity", 9, 9, [](MemoTest& Test) { Test.Type("x"); }, "abcdefghix", false},
        {"Enter, two bytes", 9, 9, Keys(Qt::Key_Return), "abcdefghi", true},
        {"Enter in the middle", 4, 4, Keys(Qt::Key_Return), "abcdefghi", true},
        {"a character of two bytes", 0, 0, [](MemoTest& Test) { Test.Type(QString::fromUtf8("\xc3\xa4")); },
         "abcdefghi", true},
        {"the Euro sign, three bytes, over a selection of two", 0, 2,
         [](MemoTest& Test) { Test.Type(QString::fromUtf8("\xe2\x82\xac")); }, "\x80" "cdefghi", false},
        {"the Euro sign over a selection of one, not even the selection goes", 0, 1,
         [](MemoTest& Test) { Test.Type(QString::fromUtf8("\xe2\x82\xac")); }, "abcdefghi", true},
        {"a paste of two bytes", 9, 9, Paste("XY"), "abcdefghi", true},
        {"a paste over a selection that makes room", 0, 2, Paste("XYZ"), "XYZcdefghi", false},
        {"a paste far beyond the capacity", 0, 9, Paste("0123456789abcdef"), "abcdefghi", true},
        {"Tab over a selection", 0, 1, Keys(Qt::Key_Tab), "\tbcdefghi", false},
        {"input method, not even in part", 8, 8, Commit("uv"), "abcdefghi", true},
        {"input method up to the capacity", 9, 9, Commit("u"), "abcdefghiu", false},
    };
    for (const TLimitCase& Case : Cases) {
        Start("abcdefghi", Case.Anchor, Case.Caret);
        Memo->SetCapacity(10);
        TErrorBoxSeen Seen;
        // The box is modal and opens while the edit runs, so its answer is arranged before the
        // edit, and only where a box is due.
        if (Case.Refused)
            ExpectErrorBox(Seen);
        Case.Edit(*this);
        EXPECT_EQ(Seen.Shown, Case.Refused) << Case.Name;
        if (Case.Refused) {
            EXPECT_TRUE(Seen.Text.startsWith(QStringLiteral("The edit was not made"))) << Case.Name;
        }
        // In a refused case After is the text from before, so an edit that removed the selection
        // first and then found no room would show here.
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
        EXPECT_EQ(Changes, Case.Refused ? 0 : 1) << Case.Name;
        Memo->SetCapacity(TMemo::MaxCapacity);
    }
}

// A refused insertion leaves no step of its own behind: undo and redo go over the edits made.
TEST_F(MemoTest, UndoAndRedoWorkAtTheCapacity)
{
    // Nine bytes at a capacity of ten: the x fills the last one, and the Enter after it, two
    // bytes, is refused.
    Start("abcdefghi", 9, 9);
    Memo->SetCapacity(10);
    Type("x");
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Seen.Shown);
    Changes = 0;

    // The newest step must be the x. Had the refused Enter left a step, this undo would use it up
    // and the x would still be there.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefghi");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefghix");
    // One change for the undo and one for the redo.
    EXPECT_EQ(Changes, 2);
    // Two Backspaces go from ten bytes to eight, and the two bytes of a CR LF then fit exactly.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefgh\r\n") << "room made is usable";
    Memo->SetCapacity(TMemo::MaxCapacity);
}

// A line of hundreds of kilobytes: keys move over it and scroll it as over any line, and edits in
// it come out byte for byte.
TEST_F(MemoTest, MovesScrollsAndEditsOnAVeryLongLine)
{
    std::string LongLine;
    // The umlauts and the Euro sign make the line longer in UTF-8 than in ANSI bytes, so a
    // position taken in the wrong unit would miss the line's end by far.
    while (LongLine.size() < 300000)
        LongLine += "Donaudampfschifffahrt \xe4\xf6\xfc \x80 ";
    Start(LongLine + "\r\nkurz", 0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Form)));
    const int LineEnd = static_cast<int>(LongLine.size());
    // Two bytes for the CR LF and four for "kurz".
    const int TextEnd = LineEnd + 6;

    Key(Qt::Key_End);
    EXPECT_EQ(Caret(), LineEnd);
    EXPECT_GT(Editor()->HorizontalOffset(), 0) << "scrolled to the line's end";
    Type("!");
    EXPECT_EQ(BytesOf(Memo->Text), LongLine + "!\r\nkurz");
    EXPECT_EQ(Changes, 1);

    Key(Qt::Key_End, Qt::ControlModifier);
    // One more than computed above, for the exclamation mark typed in between.
    EXPECT_EQ(Caret(), TextEnd + 1);
    EXPECT_EQ(Editor()->HorizontalOffset(), 0) << "the short line in view";
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Caret(), 0);
    EXPECT_EQ(Editor()->HorizontalOffset(), 0);
    Key(Qt::Key_Delete);
    // Delete at the start takes one byte off the line, and the typed mark at its far end stays.
    EXPECT_EQ(BytesOf(Memo->Text), LongLine.substr(1) + "!\r\nkurz");
    // The undo must bring back the deleted letter alone; the exclamation mark belongs to an
    // earlier step elsewhere.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), LongLine + "!\r\nkurz");
}

// The capacity itself, with texts of about 2 GiB: needs some 3 GiB of memory and five seconds,
// so it runs only when asked for (--gtest_also_run_disabled_tests).
TEST_F(MemoTest, DISABLED_WorksUpToItsFullCapacityAndRefusesBeyond)
{
    {
        // One byte below the capacity, so that a single letter can still be typed. The block and
        // the move keep this string from staying in memory beside the memo's own text.
        std::string Text(TMemo::MaxCapacity - 1, 'a');
        // Puts a CR LF at the end of every 80 bytes, at 78 and 79. The condition looks at the
        // second byte as well, so a pair is written completely or not at all.
        for (size_t Position = 78; Position + 1 < Text.size(); Position += 80) {
            Text[Position] = '\r';
            Text[Position + 1] = '\n';
        }
        Memo->Text = AnsiString(std::move(Text));
    }
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("x");
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);
    // The last byte is the typed x, so the letter went in at the end and nothing was cut to make
    // room.
    EXPECT_EQ(Memo->GetText().Byte(Memo->GetText().Length() - 1), 'x');

    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    // Needs two bytes where none is left.
    Key(Qt::Key_Return);
    EXPECT_TRUE(Seen.Shown);
    EXPECT_EQ(Editor()->Utf8Length(), TMemo::MaxCapacity);
    // Frees two bytes, which the CR LF of the next Enter takes up again.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);

    // Fewer ANSI bytes than the capacity, but three bytes each in the control.
    const int Changed = Changes;
    // A third of the capacity plus one Euro sign more: at three bytes each they exceed it in
    // UTF-8, although the ANSI text is far shorter than the limit.
    EXPECT_THROW(Memo->Text = AnsiString(std::string(TMemo::MaxCapacity / 3 + 1, '\x80')), Exception);
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);
    EXPECT_EQ(Changes, Changed);
}

TEST_F(MemoTest, RefusesScrollBarsAndTabSettingsItDoesNotSupport)
{
    // SetUp uses ssBoth and True, which are accepted. Another setting has to throw, so that a form
    // asking for it fails openly instead of getting a control that behaves differently.
    EXPECT_THROW(Memo->SetProperty("ScrollBars", Identifier("ssVertical")), Exception);
    EXPECT_THROW(Memo->SetProperty("WantTabs", Identifier("False")), Exception);
}

}  // namespace
