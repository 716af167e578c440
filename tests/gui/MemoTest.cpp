// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the edit control keeps every text byte for byte and raises one change per edit.

#include "ByteTexts.h"
#include "CodePage.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "Memo.h"
#include "QtConvert.h"
#include "SysUtils.h"
#include "Toolkit.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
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
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <string>

namespace {

TPropertyValue Identifier(const char* Name)
{
    TPropertyValue Value;
    Value.Kind = TPropertyValue::Identifier;
    Value.Text = Name;
    return Value;
}

TPropertyValue Integer(int Number)
{
    TPropertyValue Value;
    Value.Kind = TPropertyValue::Integer;
    Value.Number = Number;
    return Value;
}

class MemoTest : public testing::Test {
public:
    void SetUp() override
    {
        Form = new TForm(Application);
        Form->SetProperty("Font.Name", Identifier("MS Sans Serif"));
        Form->SetProperty("Font.Height", Integer(-11));
        Memo = new TMemo(Form);
        Form->InsertChild(Memo);
        Memo->SetProperty("Align", Identifier("alClient"));
        Memo->SetProperty("ScrollBars", Identifier("ssBoth"));
        Memo->SetProperty("WantTabs", Identifier("True"));
        Memo->SetEvent("OnChange", [this](TObject* Sender) {
            EXPECT_EQ(Sender, Memo);
            ++Changes;
        });
        Form->SetBounds(0, 0, 400, 300);
        Form->Show();
        Editor()->setFocus();
    }

    void TearDown() override
    {
        Form->Hide();
        delete Form;
    }

    QsciScintilla* Editor() const { return static_cast<QsciScintilla*>(WidgetOf(Memo)); }
    long Send(unsigned int Message, unsigned long WParam = 0, long LParam = 0) const
    {
        return Editor()->SendScintilla(Message, WParam, LParam);
    }

    // Starts from a text with the caret or a selection at byte positions of its UTF-8 form, and
    // no change counted yet.
    void Start(const std::string& Text, long Anchor, long Caret)
    {
        Memo->Text = AnsiOf(Text);
        Send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(Anchor), Caret);
        Send(QsciScintillaBase::SCI_CHOOSECARETX);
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
        for (const char32_t Character : Text.toUcs4()) {
            const QString One = QString::fromUcs4(&Character, 1);
            QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Editor(), &Press);
            QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, One);
            QApplication::sendEvent(Editor(), &Release);
        }
    }

    // Drags Text from another program over the control and drops it at byte Position.
    void Drop(const QString& Text, long Position)
    {
        QMimeData Data;
        Data.setText(Text);
        const QPoint Where(static_cast<int>(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, Position)),
                           static_cast<int>(Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, Position)) + 3);
        QWidget* Target = Editor()->viewport();
        QDragEnterEvent Enter(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDragMoveEvent Move(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Move);
        QDropEvent Dropped(Where, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Dropped);
    }

    // Chooses a command from the control's context menu, opened over the selection.
    void ChooseFromContextMenu(const QString& Command)
    {
        bool Chosen = false;
        QTimer::singleShot(0, [&] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(Menu, nullptr);
            for (QAction* Action : Menu->actions()) {
                if (Action->text().remove('&') == Command) {
                    Menu->close();
                    Action->trigger();
                    Chosen = true;
                }
            }
        });
        const long Inside = (Send(QsciScintillaBase::SCI_GETANCHOR) + Send(QsciScintillaBase::SCI_GETCURRENTPOS)) / 2;
        const QPoint Where(static_cast<int>(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, Inside)),
                           static_cast<int>(Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, Inside)) + 3);
        QContextMenuEvent Open(QContextMenuEvent::Mouse, Where, Editor()->viewport()->mapToGlobal(Where));
        QApplication::sendEvent(Editor()->viewport(), &Open);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Chosen; })) << "no command " << Command.toStdString();
    }

    TForm* Form = nullptr;
    TMemo* Memo = nullptr;
    int Changes = 0;
};

TEST_F(MemoTest, ReadsBackEveryTextByteForByte)
{
    std::string EveryByte;
    for (int Byte = 1; Byte <= 255; ++Byte)
        EveryByte += static_cast<char>(Byte);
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
    for (const std::string& Text : Cases) {
        Memo->Text = AnsiOf(Text);
        EXPECT_EQ(BytesOf(Memo->Text), Text) << "text of " << Text.size() << " bytes";
    }
}

// The control keeps a gap where it was edited last, and a text it has handed out is read again
// only after a change. Edits through the editor's own interface stand outside any user action;
// these two leave the gap between the two UTF-8 bytes of an a-umlaut.
TEST_F(MemoTest, ReadsItsTextAfterEveryEditWhereverItHappens)
{
    const std::string Half = "Gr\xfc\xdf" "e aus K\xf6ln, " + std::string(50, 'a');
    const long HalfInUtf8 = static_cast<long>(Half.size()) + 3;
    Start(Half + Half, HalfInUtf8, HalfInUtf8);
    EXPECT_EQ(BytesOf(Memo->Text), Half + Half);

    Type(QString::fromUtf8("\xc3\xa4"));
    EXPECT_EQ(BytesOf(Memo->Text), Half + "\xe4" + Half);

    const unsigned long InsideTheUmlaut = static_cast<unsigned long>(HalfInUtf8) + 1;
    Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, InsideTheUmlaut, "x");
    EXPECT_EQ(BytesOf(Memo->Text), Half + "?x?" + Half);
    Send(QsciScintillaBase::SCI_DELETERANGE, InsideTheUmlaut, 1);
    EXPECT_EQ(BytesOf(Memo->Text), Half + "\xe4" + Half);
    EXPECT_EQ(Changes, 3);
}

TEST_F(MemoTest, TakesAnAssignedTextUpToItsFirstZeroByte)
{
    Memo->Text = AnsiOf(std::string("ab\0cd", 5));

    EXPECT_EQ(BytesOf(Memo->Text), "ab");
}

TEST_F(MemoTest, AssigningADifferentTextRaisesOneChangeBeforeReturning)
{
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
    Memo->OnChange = [&](TObject*) {
        ++Changes;
        SeenInHandler = BytesOf(Memo->Text);
    };
    for (const auto& [Before, After] : Cases) {
        Memo->Text = AnsiOf(Before);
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
    Type(QStringLiteral("Ende"));
    Send(QsciScintillaBase::SCI_SETSEL, 10, 25);
    Editor()->setFirstVisibleLine(120);
    const long FirstLine = Editor()->firstVisibleLine();
    Changes = 0;

    Memo->Text = AnsiOf(Text + "Ende");

    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETANCHOR), 10);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), 25);
    EXPECT_EQ(Editor()->firstVisibleLine(), FirstLine);
    Key(Qt::Key_Z, Qt::ControlModifier);  // the typing is still there to undo
    EXPECT_EQ(BytesOf(Memo->Text), Text);
}

TEST_F(MemoTest, WritingBackItsTextFromTheChangeHandlerLeavesTheCaretAfterTheTypedCharacter)
{
    Memo->OnChange = [&](TObject*) {
        ++Changes;
        Memo->Text = Memo->GetText();
    };
    Start("Hallo Welt", 5, 5);

    Type(QStringLiteral(","));

    EXPECT_EQ(BytesOf(Memo->Text), "Hallo, Welt");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), 6);
}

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
    const auto Keys = [](int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        return [=](MemoTest& Test) { Test.Key(KeyCode, Modifiers); };
    };
    const auto Paste = [](const char* ClipboardText, int KeyCode, Qt::KeyboardModifiers Modifiers) {
        return [=](MemoTest& Test) {
            QApplication::clipboard()->setText(QString::fromUtf8(ClipboardText));
            Test.Key(KeyCode, Modifiers);
        };
    };
    const auto UndoAfter = [](std::function<void(MemoTest&)> Edit) {
        return [=](MemoTest& Test) {
            Edit(Test);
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
             Paste("XYZ", Qt::Key_V, Qt::ControlModifier)(Test);
             Test.Changes = 0;
             Test.ChooseFromContextMenu("Undo");
         },
         "abcd"},
        {"redo", "ab", 1, 1,
         [](MemoTest& Test) {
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
        EXPECT_EQ(Changes, 1) << Case.Name;
    }
}

TEST_F(MemoTest, CopyAndCaretMovesRaiseNoChange)
{
    Start("eins zwei\r\ndrei", 0, 4);

    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ControlModifier);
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
    const TMoveCase Cases[] = {
        {"Home goes to the start of the line, past its blanks", 9, Qt::Key_Home, Qt::NoModifier, 6, 6},
        {"Shift+Home selects to the start of the line", 9, Qt::Key_Home, Qt::ShiftModifier, 9, 6},
        {"End", 6, Qt::Key_End, Qt::NoModifier, 12, 12},
        {"Ctrl+Right moves past blanks to the word", 6, Qt::Key_Right, Qt::ControlModifier, 8, 8},
        {"Ctrl+Shift+Left selects a word", 4, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 4, 0},
        {"Ctrl+End", 0, Qt::Key_End, Qt::ControlModifier, 12, 12},
        {"Up to a shorter line stops at its end", 12, Qt::Key_Up, Qt::NoModifier, 4, 4},
    };
    for (const TMoveCase& Case : Cases) {
        Start("eins\r\n  zwei", Case.Caret, Case.Caret);
        Key(Case.KeyCode, Case.Modifiers);
        EXPECT_EQ(Send(QsciScintillaBase::SCI_GETANCHOR), Case.Anchor) << Case.Name;
        EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), Case.NewCaret) << Case.Name;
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
        Start("Erste Zeile\r\nZweite Zeile", 13, 19);
        QTest::sendKeyEvent(QTest::Click, Editor(), static_cast<Qt::Key>(Case.KeyCode), QString::fromLatin1(Case.Text),
                            Case.Modifiers);
        EXPECT_EQ(BytesOf(Memo->Text), "Erste Zeile\r\nZweite Zeile") << Case.Name;
        EXPECT_EQ(Changes, 0) << Case.Name;
        EXPECT_EQ(Send(QsciScintillaBase::SCI_GETZOOM), 0) << Case.Name;
        Start("abc", 0, 0);
        Type("x");
        EXPECT_EQ(BytesOf(Memo->Text), "xabc") << Case.Name << ": typing still inserts";
    }
}

TEST_F(MemoTest, TypedCharactersOutsideTheCodePageBecomeQuestionMarks)
{
    Start("", 0, 0);

    Type(QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xce\xa9\xf0\x9f\x98\x80\xc2\xa0z"));  // ä € Ω 😀 NBSP z

    QInputMethodEvent Composed;
    Composed.setCommitString(QString::fromUtf8("\xce\xb1\xc3\xa9"));  // α é
    QApplication::sendEvent(Editor(), &Composed);

    EXPECT_EQ(BytesOf(Memo->Text), "\xe4\x80??\xa0z?\xe9");
    EXPECT_EQ(Changes, 7);
    EXPECT_EQ(Editor()->text(), QString::fromUtf8("\xc3\xa4\xe2\x82\xac??\xc2\xa0z?\xc3\xa9"));  // visibly
}

TEST_F(MemoTest, PastesExactlyWhatTheCodePageHolds)
{
    struct TPasteCase {
        const char* Name;
        QString Clipboard;
        std::string After;
    };
    const TPasteCase Cases[] = {
        {"line ends as they are", QStringLiteral("1\n2\r3\r\n4\n\r5"), "<1\n2\r3\r\n4\n\r5>"},
        {"characters outside the code page", QString::fromUtf8("\xce\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xc3\xbc"),
         "<?\x80?\xfc>"},
        {"up to a zero character", QString::fromUtf16(u"ab\0cd", 5), "<ab>"},
        {"nothing before a zero character", QString::fromUtf16(u"\0cd", 3), "<>"},
    };
    for (const TPasteCase& Case : Cases) {
        Start("<>", 1, 1);
        QApplication::clipboard()->setText(Case.Clipboard);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
        EXPECT_EQ(Editor()->text(), ToQString(Memo->Text)) << Case.Name << ": shown as held";
    }
}

// Every way in ends a text at its first 0 character, as a paste does (see the test above): the
// control's text never holds a 0 byte, which would cut the document's text short when it is saved.
TEST_F(MemoTest, NoWayInPutsAZeroByteIntoTheText)
{
    const QString WithZero = QString::fromUtf16(u"ab\0cd", 5);
    const struct {
        const char* Name;
        std::function<void(MemoTest&)> Edit;
        std::string After;
    } Cases[] = {
        {"a key whose text holds a 0 character",
         [&](MemoTest& Test) {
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
        EXPECT_EQ(Editor()->text(), ToQString(Memo->Text)) << Case.Name << ": shown as held";
    }
}

TEST_F(MemoTest, LooksLikeAPlainEditControlInTheFormsFont)
{
    Start(std::string(3000, 'w') + "\r\nzweite Zeile", 0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Form)));
    Editor()->viewport()->repaint();

    EXPECT_EQ(Send(QsciScintillaBase::SCI_WRAPCOUNT, 0), 1) << "long lines are not wrapped";
    // The editor widens its scroll range shortly after it has painted the long line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Editor()->horizontalScrollBar()->maximum() > 1000; }))
        << "they scroll horizontally";
    EXPECT_TRUE(Editor()->verticalScrollBar()->isVisible()) << "both scroll bars, also when not needed";
    EXPECT_LE(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 0), 2) << "no margins";
    const QFont FormFont = WindowOf(Form)->font();
    EXPECT_EQ(FormFont.pixelSize(), 11);
    const QByteArray Sample("Zeile mit Text");
    EXPECT_NEAR(Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT,
                                        Sample.constData()),
                QFontMetrics(FormFont).horizontalAdvance(QString::fromLatin1(Sample)), 1);
}

// QScintilla's accessible interface would count the characters up to the caret on every keystroke;
// the control gets Qt's plain one, which offers no text, until an assistive technology listens.
TEST_F(MemoTest, OffersItsTextForAccessibilityOnlyOnceSomebodyListens)
{
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Editor());
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Interface->textInterface(), nullptr);
    const QAccessible::Id Plain = QAccessible::uniqueId(Interface);

    QAccessible::setActive(true);
    const QAccessible::Id AfterListening = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(Editor()));
    QAccessible::setActive(false);

    EXPECT_NE(AfterListening, Plain) << "the plain interface is dropped when somebody starts listening";
}

// The capacity counts the bytes of UTF-8 the control needs, not the ANSI bytes: below 0x80 one,
// from 0xA0 two, and the Euro sign and its neighbours from 0x80 three.
// A large text takes the control a while to index. It shows the first lines at once and has the
// whole text in before anything the user does reaches it, or by itself once it is ready.
TEST_F(MemoTest, ShowsALargeTextsFirstLinesAtOnceAndHasItWholeBeforeTheNextInput)
{
    std::string Large;
    for (int Line = 0; Large.size() <= 5 * 1024 * 1024; ++Line)
        Large += "Zeile " + std::to_string(Line) + " mit \xe4\x80\r\n";
    const long LargeInUtf8 = static_cast<long>(AnsiToUtf8(Large.data(), Large.size()).size());
    const long Lines = static_cast<long>(std::count(Large.begin(), Large.end(), '\n')) + 1;
    const auto Whole = [&] { return Send(QsciScintillaBase::SCI_GETLINECOUNT) == Lines; };
    const struct {
        const char* Name;
        std::function<void()> Input;
        std::string Expected;
    } Cases[] = {
        {"a letter", [&] { Type("x"); }, "x" + Large},
        {"Ctrl+End, then a letter", [&] { Key(Qt::Key_End, Qt::ControlModifier); Type("x"); }, Large + "x"},
        {"a click on the scroll bar", [&] { QTest::mouseClick(Editor()->verticalScrollBar(), Qt::LeftButton); }, Large},
        {"the wheel over the text",
         [&] {
             const QPoint Inside(50, 50);
             QWheelEvent Wheel(Inside, Editor()->viewport()->mapToGlobal(Inside), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(Editor()->viewport(), &Wheel);
         },
         Large},
        {"nothing", [&] { EXPECT_TRUE(QTest::qWaitFor(Whole)) << "never in by itself"; }, Large},
    };
    for (const auto& Case : Cases) {
        Memo->Text = AnsiOf("vorher");
        Changes = 0;
        Memo->Text = AnsiOf(Large);
        EXPECT_EQ(Changes, 1) << Case.Name;
        EXPECT_EQ(BytesOf(Memo->Text), Large) << Case.Name << ": held at once";
        EXPECT_LT(Send(QsciScintillaBase::SCI_GETLINECOUNT), 1000) << Case.Name << ": the first lines shown"; 
        EXPECT_EQ(Editor()->text(0), QString::fromUtf8("Zeile 0 mit \xc3\xa4\xe2\x82\xac\r\n")) << Case.Name;
        EXPECT_EQ(Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 150), 150) << Case.Name << ": every one of them";

        Case.Input();

        EXPECT_TRUE(Whole()) << Case.Name;
        EXPECT_EQ(Send(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, Lines - 1), Lines - 1) << Case.Name;
        EXPECT_EQ(BytesOf(Memo->Text), Case.Expected) << Case.Name;
        const long Typed = static_cast<long>(Case.Expected.size() - Large.size());
        EXPECT_EQ(Send(QsciScintillaBase::SCI_GETLENGTH), LargeInUtf8 + Typed) << Case.Name;
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(BytesOf(Memo->Text), Large) << Case.Name << ": only the typing to undo";
    }
}

// What a large text shows at once is whole lines of it, each with its line end: the text from its
// start to a line end, also while the rest is still going in.
TEST_F(MemoTest, WhatALargeTextShowsAtOnceEndsWithAWholeLineEnd)
{
    const struct {
        const char* Name;
        const char* LineEnd;
    } Cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto& Case : Cases) {
        std::string Large;
        for (int Line = 0; Large.size() <= 5 * 1024 * 1024; ++Line)
            Large += "Zeile " + std::to_string(Line) + " mit \xe4\x80" + Case.LineEnd;
        const QString Whole = ToQString(AnsiOf(Large));
        Memo->Text = AnsiOf(Large);
        const QString Shown = Editor()->text();
        ASSERT_GT(Shown.size(), 0) << Case.Name;
        ASSERT_LE(Shown.size(), Whole.size()) << Case.Name;
        EXPECT_TRUE(Shown == Whole.first(Shown.size())) << Case.Name << ": not the text's start";
        const qsizetype End = Shown.size();
        const bool AtLineEnd = End == Whole.size() || Whole.at(End - 1) == u'\n'
                               || (Whole.at(End - 1) == u'\r' && Whole.at(End) != u'\n');
        EXPECT_TRUE(AtLineEnd) << Case.Name << ": " << End << " characters shown, the last of them "
                               << Whole.at(End - 1).unicode() << ", the next " << Whole.at(End).unicode();
        EXPECT_EQ(BytesOf(Memo->Text), Large) << Case.Name;
    }
}

// What the control holds of a text cut at a 0 byte is read from the control, which then needs it
// whole; a text assigned while another goes in, or a memo deleted then, drops the one going in.
TEST_F(MemoTest, ALargeTextGoingInGivesWayToWhatComesNext)
{
    std::string Large;
    while (Large.size() <= 5 * 1024 * 1024)
        Large += "Eine Zeile\r\n";
    Memo->Text = AnsiOf(Large + std::string(1, '\0') + "danach");
    EXPECT_EQ(BytesOf(Memo->Text), Large) << "cut at the 0 byte";
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETLENGTH), static_cast<long>(Large.size()));

    Memo->Text = AnsiOf(Large);
    Memo->Text = AnsiOf("klein");
    EXPECT_EQ(Editor()->text(), QStringLiteral("klein"));
    QTest::qWait(200);  // the dropped text's news, had it any, would arrive now
    EXPECT_EQ(Editor()->text(), QStringLiteral("klein"));
    EXPECT_EQ(BytesOf(Memo->Text), "klein");

    auto* Other = new TMemo(Form);
    Form->InsertChild(Other);
    Other->Text = AnsiOf(Large);
    delete Other;
    QTest::qWait(200);
    EXPECT_EQ(BytesOf(Memo->Text), "klein");
}

TEST_F(MemoTest, RefusesATextBeyondItsCapacityAndKeepsTheOneItHolds)
{
    struct TAssignCase {
        const char* Name;
        std::string Text;
        bool Fits;
    };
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
        Memo->SetCapacity(12);
        if (Case.Fits) {
            Memo->Text = AnsiOf(Case.Text);
            EXPECT_EQ(BytesOf(Memo->Text), Case.Text) << Case.Name;
            EXPECT_EQ(Changes, 1) << Case.Name;
        } else {
            try {
                Memo->Text = AnsiOf(Case.Text);
                ADD_FAILURE() << Case.Name << ": taken";
            } catch (const Exception& Refusal) {
                EXPECT_NE(std::string(Refusal.Message.c_str()).find("too large"), std::string::npos) << Case.Name;
            }
            EXPECT_EQ(BytesOf(Memo->Text), "alt") << Case.Name;
            EXPECT_EQ(Changes, 0) << Case.Name;
            EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), 1) << Case.Name << ": the caret stays";
        }
        Memo->SetCapacity(TMemo::MaxCapacity);
    }
}

// The capacity is counted in UTF-8 bytes, sixteen ANSI bytes at a time: a text of every byte
// value, over many such blocks and a tail, fits exactly at its length in UTF-8.
TEST_F(MemoTest, CountsALongTextOfEveryByteInUtf8Bytes)
{
    const std::string Text = AllBytesFrom1To255();
    const size_t Utf8Length = AnsiToUtf8(Text.data(), Text.size()).size();
    for (const size_t Capacity : {Utf8Length, Utf8Length - 1}) {
        Start("alt", 1, 1);
        Memo->SetCapacity(Capacity);
        try {
            Memo->Text = AnsiOf(Text);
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
        if (Case.Refused)
            ExpectErrorBox(Seen);
        Case.Edit(*this);
        EXPECT_EQ(Seen.Shown, Case.Refused) << Case.Name;
        if (Case.Refused) {
            EXPECT_TRUE(Seen.Text.startsWith(QStringLiteral("The edit was not made"))) << Case.Name;
        }
        EXPECT_EQ(BytesOf(Memo->Text), Case.After) << Case.Name;
        EXPECT_EQ(Editor()->text(), ToQString(Memo->Text)) << Case.Name << ": shown as held";
        EXPECT_EQ(Changes, Case.Refused ? 0 : 1) << Case.Name;
        Memo->SetCapacity(TMemo::MaxCapacity);
    }
}

// A refused insertion leaves no step of its own behind: undo and redo go over the edits made.
TEST_F(MemoTest, UndoAndRedoWorkAtTheCapacity)
{
    Start("abcdefghi", 9, 9);
    Memo->SetCapacity(10);
    Type("x");
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Seen.Shown);
    Changes = 0;

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefghi");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefghix");
    EXPECT_EQ(Changes, 2);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(BytesOf(Memo->Text), "abcdefgh\r\n") << "room made is usable";
    Memo->SetCapacity(TMemo::MaxCapacity);
}

// A line of hundreds of kilobytes: keys move over it and scroll it as over any line, edits in it
// come out byte for byte, and the caret stays still on it (its blinking would repaint the line)
// but blinks again on an ordinary line.
TEST_F(MemoTest, MovesScrollsAndEditsOnAVeryLongLine)
{
    std::string LongLine;
    while (LongLine.size() < 300000)
        LongLine += "Donaudampfschifffahrt \xe4\xf6\xfc \x80 ";
    Start(LongLine + "\r\nkurz", 0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Form)));
    const long LineEnd = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0);
    const long TextEnd = Send(QsciScintillaBase::SCI_GETLENGTH);

    Key(Qt::Key_End);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), LineEnd);
    EXPECT_GT(Send(QsciScintillaBase::SCI_GETXOFFSET), 0) << "scrolled to the line's end";
    const auto CaretBlinks = [this] { return Send(QsciScintillaBase::SCI_GETCARETPERIOD) > 0; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !CaretBlinks(); })) << "still on the long line";
    Type("!");
    EXPECT_EQ(BytesOf(Memo->Text), LongLine + "!\r\nkurz");
    EXPECT_EQ(Changes, 1);

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), TextEnd + 1);
    EXPECT_TRUE(QTest::qWaitFor(CaretBlinks)) << "blinks on the short line";
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), 0);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETXOFFSET), 0);
    Key(Qt::Key_Delete);
    EXPECT_EQ(BytesOf(Memo->Text), LongLine.substr(1) + "!\r\nkurz");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), LongLine + "!\r\nkurz");
    EXPECT_EQ(Editor()->text(), ToQString(Memo->Text)) << "shown as held";
}

// Style bytes double the memory a text takes in the control: a text over 16 MiB keeps them only
// when it has a line longer than 64 KiB, where painting needs them; a smaller one always, so that
// a line made long by editing gets them too.
TEST_F(MemoTest, KeepsStyleBytesForSmallTextsAndForLargeTextsWithAVeryLongLine)
{
    std::string Large;
    while (Large.size() <= 16 * 1024 * 1024)
        Large += "Eine Zeile\r\n";
    const std::string Long(70000, 'a');
    const std::string Short(60000, 'b');
    const struct {
        const char* Name;
        std::string Text;
        bool Styles;
    } Cases[] = {
        {"a small text", Short, true},
        {"one long line", Large + Long, true},
        {"short lines ended by CR LF", Large + Short + "\r\n" + Short + "\r\n" + Short, false},
        {"short lines ended by CR alone", Large + Short + "\r" + Short + "\r" + Short, false},
        {"short lines ended by LF alone", Large + Short + "\n" + Short, false},
        {"a long line last", Large + Short + "\r\n" + Long, true},
        {"a long line between CR", Large + Short + "\r" + Long + "\r" + Short, true},
        {"back to short lines", Large, false},
        {"a long line of two-byte characters", Large + std::string(35000, '\xe4'), true},
        {"65,535 bytes of three-byte characters", Large + std::string(21845, '\x80'), false},
        {"65,538 bytes of three-byte characters", Large + std::string(21846, '\x80'), true},
        {"a long line after a 0 byte", Large + std::string(1, '\0') + Long, false},
    };
    const auto HasStyles = [this] {
        return !(Send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    };
    for (const auto& Case : Cases) {
        Memo->Text = AnsiOf(Case.Text);
        EXPECT_EQ(HasStyles(), Case.Styles) << Case.Name;
        EXPECT_EQ(BytesOf(Memo->Text), Case.Text.substr(0, Case.Text.find('\0'))) << Case.Name;
    }
    // The line is found wherever it starts and ends.
    for (const size_t Before : {0, 1, 15, 16, 17, 47, 63, 64, 65}) {
        Memo->Text = AnsiOf(Large + std::string(Before, 'b') + "\r\n" + std::string(21846, '\x80') + "\r\nc");
        EXPECT_TRUE(HasStyles()) << Before << " bytes before";
    }
}

// A long line is laid out from the remembered widths of its words only if the styles take turns
// word by word, also where the text goes to the control in chunks of 4 MiB; a stretch without a
// space is cut, after its first 32 bytes, into pieces of two characters, and so is every word of a
// line of many different words.
TEST_F(MemoTest, StylesOfALongLineTakeTurnsWordByWord)
{
    constexpr long ChunkEnd = 4L * 1024 * 1024;
    const char* Words[] = {"Wort", "Dampfer", "a", "Schifffahrtsgesellschaft", "Ufer"};
    std::string Line;
    for (size_t Index = 0; Line.size() < ChunkEnd + 100; ++Index)
        Line += std::string(Words[Index % std::size(Words)]) + " ";
    const long Umlauts = static_cast<long>(Line.size());  // each takes two bytes in the control
    Line += std::string(5000, '\xe4') + " Ende";
    Memo->Text = AnsiOf(Line);
    const auto StyleAt = [this](long Position) { return Send(QsciScintillaBase::SCI_GETSTYLEAT, Position); };

    for (long Position = ChunkEnd - 64; Position < ChunkEnd + 64; ++Position) {
        const bool WordStart = Line[Position] != ' ' && Line[Position - 1] == ' ';
        EXPECT_EQ(StyleAt(Position) != StyleAt(Position - 1), WordStart) << "at " << Position;
    }
    EXPECT_NE(StyleAt(Umlauts), StyleAt(Umlauts - 1)) << "the stretch starts a word";
    for (long Position = Umlauts + 1; Position < Umlauts + 10000; ++Position) {
        const bool PieceStart = Position - Umlauts >= 32 && (Position - Umlauts) % 4 == 0;
        EXPECT_EQ(StyleAt(Position) != StyleAt(Position - 1), PieceStart) << "at " << Position - Umlauts;
    }
    EXPECT_NE(StyleAt(Umlauts + 10001), StyleAt(Umlauts + 10000)) << "the word after the stretch";
    EXPECT_EQ(BytesOf(Memo->Text), Line);

    // A line of more different words than the editor remembers widths for is cut into pieces of
    // two characters throughout.
    std::string Different;
    for (int Number = 0; Different.size() < 200000; ++Number)
        Different += "w" + std::to_string(Number) + " ";
    Memo->Text = AnsiOf(Different);
    long WordStart = 0;
    for (long Position = 1; Position < 100000; ++Position) {
        if (Different[Position] == ' ')
            continue;
        if (Different[Position - 1] == ' ')
            WordStart = Position;
        const bool PieceStart = (Position - WordStart) % 2 == 0;
        ASSERT_EQ(StyleAt(Position) != StyleAt(Position - 1), PieceStart) << "at " << Position;
    }
}

// Text pasted into a line gets its styles as it goes in, before the editor lays the line out, so
// that a line made long by a paste is laid out from the widths of its words too; the styles go on
// from the text before it, and the text itself stays as it was.
TEST_F(MemoTest, PastedTextGetsStylesTakingTurns)
{
    std::string Pasted;
    while (Pasted.size() < 200000)
        Pasted += "Wort Dampfer a ";
    Pasted += std::string(40, 'x');
    Start("Anfang Ende", 7, 7);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WindowOf(Form)));
    QApplication::clipboard()->setText(ToQString(AnsiOf(Pasted)));
    Key(Qt::Key_V, Qt::ControlModifier);
    const auto StyleAt = [this](long Position) { return Send(QsciScintillaBase::SCI_GETSTYLEAT, Position); };

    const std::string Text = "Anfang " + Pasted + "Ende";
    const auto ExpectPastedTextStyled = [&](const char* When) {
        ASSERT_EQ(BytesOf(Memo->Text), Text) << When;
        for (long Position = 8; Position < 7 + static_cast<long>(Pasted.size()); ++Position) {
            const bool WordStart = Text[Position] != ' ' && Text[Position - 1] == ' ';
            const bool PieceStart = Position >= 7 + static_cast<long>(Pasted.size()) - 40 + 32 &&
                                    (Position - 7 - static_cast<long>(Pasted.size()) + 40 - 32) % 2 == 0;
            ASSERT_EQ(StyleAt(Position) != StyleAt(Position - 1), WordStart || PieceStart) << When << " at " << Position;
        }
        EXPECT_NE(StyleAt(7), StyleAt(6)) << When << ": the first pasted word";
    };
    ExpectPastedTextStyled("pasted");
    // Undoing takes the paste out, redoing puts it in again, with its styles.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BytesOf(Memo->Text), "Anfang Ende");
    Key(Qt::Key_Y, Qt::ControlModifier);
    ExpectPastedTextStyled("redone");
}

// The capacity itself, with texts of about 2 GiB: needs some 7 GiB of memory and half a minute,
// so it runs only when asked for (--gtest_also_run_disabled_tests).
TEST_F(MemoTest, DISABLED_WorksUpToItsFullCapacityAndRefusesBeyond)
{
    {
        std::string Text(TMemo::MaxCapacity - 1, 'a');
        for (size_t Position = 78; Position + 1 < Text.size(); Position += 80) {
            Text[Position] = '\r';
            Text[Position + 1] = '\n';
        }
        Memo->Text = AnsiString(std::move(Text));
    }
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("x");
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);
    EXPECT_EQ(Memo->GetText().Byte(Memo->GetText().Length() - 1), 'x');

    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Seen.Shown);
    EXPECT_EQ(static_cast<size_t>(Send(QsciScintillaBase::SCI_GETLENGTH)), TMemo::MaxCapacity);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);

    // Fewer ANSI bytes than the capacity, but three bytes each in the control.
    const int Changed = Changes;
    EXPECT_THROW(Memo->Text = AnsiString(std::string(TMemo::MaxCapacity / 3 + 1, '\x80')), Exception);
    EXPECT_EQ(static_cast<size_t>(Memo->GetText().Length()), TMemo::MaxCapacity);
    EXPECT_EQ(Changes, Changed);
}

TEST_F(MemoTest, RefusesScrollBarsAndTabSettingsItDoesNotSupport)
{
    EXPECT_THROW(Memo->SetProperty("ScrollBars", Identifier("ssVertical")), Exception);
    EXPECT_THROW(Memo->SetProperty("WantTabs", Identifier("False")), Exception);
}

}  // namespace
