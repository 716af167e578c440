// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the multi-line edit control on QScintilla, keeping its ANSI text exact.

#include "Memo.h"

#include "Application.h"
#include "CodePage.h"
#include "MemoAccessibility.h"
#include "MemoLoad.h"
#include "MemoText.h"
#include "QtConvert.h"
#include "TextShape.h"
#include "Toolkit.h"
#include "WordStyles.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A text up to this size in UTF-8 keeps a style byte for each of its bytes, so that a line made
// long by editing gets its styles too; the memory they take stays small.
constexpr size_t StyledTextLimit = 16 * 1024 * 1024;
// An insertion of this many bytes or more gets its styles as it goes in.
constexpr int StyledInsertion = 64;
// A text of this many bytes in UTF-8 or more goes into the control on a thread of its own while
// the control shows its first lines.
constexpr size_t LoadedBehind = 4 * 1024 * 1024;
// The first lines of such a text, enough for a screen: this many line end bytes.
constexpr size_t FirstLineEnds = 400;

// The bytes the control's buffer is made for a text of Utf8Length bytes: room for typing besides,
// since the control grows its buffer, holding the old one and a copy at once, when an insertion
// would fill it, and a text sized to the byte would grow at the second key.
size_t BufferFor(size_t Utf8Length)
{
    constexpr size_t Room = 1024 * 1024;
    return std::min(Utf8Length + Room, TMemo::MaxCapacity + 1);
}

AnsiString TooLargeText(size_t Needed, size_t Capacity)
{
    return AnsiString(("The text is too large for the editor: it takes " + std::to_string(Needed) +
                       " bytes in the edit control, which holds at most " + std::to_string(Capacity))
                          .c_str());
}

AnsiString RefusedEdit(size_t Capacity)
{
    return AnsiString(("The edit was not made: the text would take more than " + std::to_string(Capacity) +
                       " bytes in the edit control, the most it holds")
                          .c_str());
}

// The editing commands of a standard edit control; every other command of the editor is unbound.
const std::set<QsciCommand::Command>& EditControlCommands()
{
    static const std::set<QsciCommand::Command> Commands = {
        QsciCommand::LineDown,       QsciCommand::LineDownExtend,
        QsciCommand::LineUp,         QsciCommand::LineUpExtend,
        QsciCommand::CharLeft,       QsciCommand::CharLeftExtend,
        QsciCommand::CharRight,      QsciCommand::CharRightExtend,
        QsciCommand::WordLeft,       QsciCommand::WordLeftExtend,
        QsciCommand::WordRight,      QsciCommand::WordRightExtend,
        QsciCommand::LineEnd,        QsciCommand::LineEndExtend,
        QsciCommand::DocumentStart,  QsciCommand::DocumentStartExtend,
        QsciCommand::DocumentEnd,    QsciCommand::DocumentEndExtend,
        QsciCommand::PageUp,         QsciCommand::PageUpExtend,
        QsciCommand::PageDown,       QsciCommand::PageDownExtend,
        QsciCommand::Delete,         QsciCommand::DeleteBack,
        QsciCommand::DeleteWordLeft, QsciCommand::DeleteWordRight,
        QsciCommand::SelectAll,      QsciCommand::SelectionCut,
        QsciCommand::SelectionCopy,  QsciCommand::Newline,
        QsciCommand::Undo,           QsciCommand::Redo,
    };
    return Commands;
}

// The text as the control holds it: up to its first 0 character, as every text that goes in, and
// with '?' for each character that the code page can't hold.
QString InCodePage(const QString& Text)
{
    const qsizetype Zero = Text.indexOf(QChar(0));
    return ToQString(FromQString(Zero < 0 ? Text : Text.first(Zero)));
}

// The text that a key types. A key held with Ctrl (but not with AltGr's Alt) types nothing, even
// where the platform passes its letter along.
QString TypedText(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers Modifiers = Event.modifiers();
    if ((Modifiers & Qt::ControlModifier) && !(Modifiers & Qt::AltModifier))
        return QString();
    return InCodePage(Event.text());
}

// The bytes of the text's first lines, up to its FirstLineEnds-th CR or LF.
size_t FirstLinesLength(const char* Ansi, size_t Length)
{
    size_t Ends = 0;
    for (size_t Index = 0; Index < Length; ++Index) {
        if ((Ansi[Index] == '\r' || Ansi[Index] == '\n') && ++Ends == FirstLineEnds)
            return Index + 1;
    }
    return Length;
}

// What the user does to a window: before it, a text still going into the control must be in.
bool IsInput(const QEvent& Event)
{
    switch (Event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

bool IsPasteKey(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers Modifiers = Event.modifiers() & ~Qt::KeypadModifier;
    return (Modifiers == Qt::ControlModifier && Event.key() == Qt::Key_V) ||
           (Modifiers == Qt::ShiftModifier && Event.key() == Qt::Key_Insert);
}

}  // namespace

// The edit control on the screen. It turns the editor's notifications into the memo's change
// event. One action of the user can make several insertions and deletions (a paste over a
// selection deletes, then inserts; undoing it does both back), so each Qt event that reaches the
// control, and each editing command that its context menu calls, is one action: the change event
// is raised once when the outermost of them ends, if the text was touched.
class TMemoEditor : public QsciScintilla {
public:
    explicit TMemoEditor(TMemo* Memo);
    ~TMemoEditor() override;

    AnsiString Text() const;
    // Whether the control holds the text it handed out or was given last, which after every
    // keystroke comes back to it through the document: then no pass over the text is needed.
    bool HoldsKnownText(const AnsiString& Value) const { return FText.Holds(Value); }
    bool Holds(const char* Ansi, size_t Length) const;
    // Replaces the text without raising the change event; a text beyond the capacity raises an
    // Exception first.
    void Assign(const AnsiString& Value, TTextShape Shape);
    size_t Capacity() const { return FCapacity; }
    void SetCapacity(size_t Utf8Bytes) { FCapacity = std::min(Utf8Bytes, TMemo::MaxCapacity); }
    void ShowBothScrollBars();

    void undo() override;
    void redo() override;
    void cut() override;
    void paste() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool event(QEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    class TUserAction {
    public:
        explicit TUserAction(TMemoEditor& Editor) : FEditor(Editor)
        {
            if (FEditor.FActionDepth++ == 0)
                FEditor.NoticeChanges(true);
        }
        TUserAction(const TUserAction&) = delete;
        TUserAction& operator=(const TUserAction&) = delete;
        // The change handler may delete the memo: nothing is touched after it.
        ~TUserAction()
        {
            if (--FEditor.FActionDepth == 0) {
                FEditor.NoticeChanges(false);
                FEditor.FinishAction();
            }
        }

    private:
        TMemoEditor& FEditor;
    };

    TUtf8Pieces Pieces() const;
    void NoticeChanges(bool InAction);
    void Modified(int Type, int Position, int Length);
    bool RefusedBeforehand(size_t Inserted);
    void RefuseInsertionBeyondCapacity(int Length);
    void FinishAction();
    void RaiseChangeIfEdited();
    void KeepEditControlCommands();
    void ApplyFontAndColors();
    void BlinkOnlyOnShortLines();
    void UseDocument(bool WithStyles);
    void UseNewDocument(bool WithStyles);
    void Show(long Document);
    bool HasStyles() const;
    void StyleWords(size_t From, size_t To);
    std::vector<TMemoText::TPlace> PutText(const char* Ansi, size_t Length, size_t Utf8Length);
    void PutAtOnce(const AnsiString& Value, TTextShape Shape, bool HasLongLine);
    void PutBehind(const AnsiString& Value, TTextShape Shape);
    void FinishPutting() const;
    void TakeLoadedDocument();
    void Replace(const std::function<void()>& Put);

    TMemo* FMemo;
    mutable TMemoText FText;
    int FActionDepth = 0;
    bool FEdited = false;
    bool FRefused = false;  // an insertion was refused since the last report
    bool FCaretSteady = false;
    bool FStylingInsertion = false;  // styles the insertion under way once it is in
    size_t FCapacity = TMemo::MaxCapacity;
    // A text going into the control on a thread of its own, while the control shows its first
    // lines; the serial tells its news from a load's that was dropped.
    std::unique_ptr<TMemoLoad> FLoad;
    unsigned FLoadSerial = 0;
};

TMemoEditor::TMemoEditor(TMemo* Memo) : FMemo(Memo)
{
    UseNewDocument(true);
    // The editor sets a font of its own; the memo takes its form's.
    QWidget::setFont(QFont());
    SendScintilla(SCI_SETMARGINS, 0L);
    SendScintilla(SCI_SETWRAPMODE, SC_WRAP_NONE);
    // Room for the widths of many words, which a long line is laid out from; few enough to take
    // only a few megabytes.
    SendScintilla(SCI_SETPOSITIONCACHE, 65536);
    // The horizontal scroll range follows the longest line shown so far.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    // Dropped text would have its line ends converted; a standard edit control takes no drops.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    KeepEditControlCommands();
    ApplyFontAndColors();
    RegisterMemoEditor(this);
    NoticeChanges(false);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { BlinkOnlyOnShortLines(); });
    // The editor asks for styling up to the end of what it paints, and until it has it lays the
    // lines out anew on every paint. Styles are set as text goes in (see StyleWords).
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this,
            [this](int End) { SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(End), 0L); });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int Position, int Type, const char*, int Length, int, int, int, int, int, int) {
                DispatchCall([&] { Modified(Type, Position, Length); });
            });
}

TMemoEditor::~TMemoEditor()
{
    FLoad.reset();
    UnregisterMemoEditor(this);
}

void TMemoEditor::KeepEditControlCommands()
{
    QsciCommandSet* Commands = standardCommands();
    for (QsciCommand* Command : Commands->commands()) {
        if (!EditControlCommands().count(Command->command())) {
            Command->setKey(0);
            Command->setAlternateKey(0);
        }
    }
    // Home goes to the start of the line, not to its first non-blank character.
    Commands->find(QsciCommand::Home)->setKey(Qt::Key_Home);
    Commands->find(QsciCommand::HomeExtend)->setKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_Home).toCombined());
}

// A document without a style byte for every byte of text, which would double the memory a large
// text takes, unless the text is small or has a line so long that laying it out and painting it
// need styles (see StyleWords). The code page and the line ends belong to the document.
void TMemoEditor::UseDocument(bool WithStyles)
{
    if (HasStyles() != WithStyles)
        UseNewDocument(WithStyles);
}

void TMemoEditor::UseNewDocument(bool WithStyles)
{
    const long Options = WithStyles ? 0L : static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE);
    Show(SendScintilla(SCI_CREATEDOCUMENT, 0UL, Options));
}

// Takes over the one reference to Document.
void TMemoEditor::Show(long Document)
{
    SendScintilla(SCI_SETDOCPOINTER, 0UL, Document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, Document);
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
}

bool TMemoEditor::HasStyles() const
{
    return !(SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
}

// Everything looks alike (all styles are the default one), but the editor cuts a line into pieces
// where the style changes: it measures each piece on its own and keeps the widths of short pieces
// (words come again and again), and to paint any part of a line it walks back to the start of its
// piece and forward from there character by character. Styles taking turns word by word (see
// TWordStyles) make the pieces words, so that a long line is laid out mostly from remembered widths
// and painted without a walk over the whole of it. The style bytes move along with the text on
// every edit. Inserted text takes style 0; a long insertion, which may make a long line, gets its
// styles before the editor lays it out (see Modified), a few typed characters keep style 0.
void TMemoEditor::StyleWords(size_t From, size_t To)
{
    constexpr size_t Chunk = 4 * 1024 * 1024;
    // The word the range starts in, and the style it has so far.
    size_t WordLength = 0;
    while (WordLength < From && WordLength <= TWordStyles::LongWord) {
        const long Byte = SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(From - WordLength - 1));
        if (Byte == ' ' || Byte == '\t')
            break;
        ++WordLength;
    }
    const auto Style = From > 0 ? static_cast<char>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(From - 1))) : 0;
    std::optional<TWordStyles> Styles;
    std::string Chunked;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(From), 0L);
    for (size_t Start = From; Start < To; Start += Chunk) {
        const size_t Length = std::min(Chunk, To - Start);
        const auto* Utf8 = reinterpret_cast<const char*>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(Start), static_cast<long>(Length)));
        if (!Styles)
            Styles.emplace(Style, WordLength, HasManyDifferentWords(Utf8, Length) ? 0 : TWordStyles::LongWord);
        Chunked.resize(Length);
        for (size_t Index = 0; Index < Length; ++Index)
            Chunked[Index] = Styles->Next(Utf8[Index]);
        SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(Length), Chunked.data());
    }
}

// Each blink repaints the caret's line. A line that grew long by editing a large text has no styles
// taking turns (see StyleWords), and to paint any part of it the editor goes over all of it: a
// blinking caret would keep a processor busy. On every long line the caret stays still.
void TMemoEditor::BlinkOnlyOnShortLines()
{
    const long CaretLine = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    const bool Steady = static_cast<size_t>(SendScintilla(SCI_LINELENGTH, CaretLine)) > LongLine;
    if (Steady == FCaretSteady)
        return;
    FCaretSteady = Steady;
    SendScintilla(SCI_SETCARETPERIOD, Steady ? 0L : static_cast<long>(QApplication::cursorFlashTime() / 2));
}

void TMemoEditor::ShowBothScrollBars()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Scintilla takes fonts in points; the form's font is given in pixels. The colours are the palette's.
void TMemoEditor::ApplyFontAndColors()
{
    const QFont Font = font();
    const double Points = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / logicalDpiY();
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, Font.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, std::lround(Points * SC_FONT_SIZE_MULTIPLIER));
    SendScintilla(SCI_STYLESETBOLD, STYLE_DEFAULT, static_cast<long>(Font.bold()));
    SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, static_cast<long>(Font.italic()));
    SendScintilla(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, static_cast<long>(Font.underline()));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, palette().color(QPalette::Text));
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, palette().color(QPalette::Base));
    SendScintilla(SCI_STYLECLEARALL);
    // The caret and the selection follow the palette as the text does, so they stay visible on a
    // dark background.
    setCaretForegroundColor(palette().color(QPalette::Text));
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
}

void TMemoEditor::changeEvent(QEvent* Event)
{
    // The font and colours come from the form, so they arrive here when the memo is placed on it.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::PaletteChange)
        ApplyFontAndColors();
    QsciScintilla::changeEvent(Event);
}

AnsiString TMemoEditor::Text() const
{
    // The text going in is known, unless it was cut at a 0 byte.
    if (FLoad && !FText.Holds(FLoad->Text()))
        FinishPutting();
    return FText.Read(Pieces());
}

// The text lies on both sides of the editor's gap, where typing goes on; asking for it in one
// piece would move the gap, a copy of up to the whole text on every keystroke. Only a character
// split by the gap needs it moved.
TUtf8Pieces TMemoEditor::Pieces() const
{
    const long Length = SendScintilla(SCI_GETLENGTH);
    const long Gap = SendScintilla(SCI_GETGAPPOSITION);
    TUtf8Pieces Text;
    Text.First = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, 0UL, Gap));
    Text.FirstLength = static_cast<size_t>(Gap);
    Text.Second =
        reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(Gap), Length - Gap));
    Text.SecondLength = static_cast<size_t>(Length - Gap);
    if (Text.StartsCharacterAt(Text.FirstLength))
        return Text;
    TUtf8Pieces Whole;
    Whole.First = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    Whole.FirstLength = static_cast<size_t>(Length);
    return Whole;
}

bool TMemoEditor::Holds(const char* Ansi, size_t Length) const
{
    // A text still going in is what the control is about to hold: no need to wait for it.
    if (FLoad)
        return Length == FLoad->Length() && std::memcmp(Ansi, FLoad->Text().c_str(), Length) == 0;
    // A character takes one to three bytes in UTF-8.
    const auto Utf8Length = static_cast<size_t>(SendScintilla(SCI_GETLENGTH));
    if (Utf8Length < Length || Utf8Length > 3 * Length)
        return false;
    const auto* Buffer = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return SameText(Ansi, Length, Buffer, Utf8Length);
}

// Into the editor's own buffer, made large enough at once. Returns where each piece starts in
// both texts.
std::vector<TMemoText::TPlace> TMemoEditor::PutText(const char* Ansi, size_t Length, size_t Utf8Length)
{
    SendScintilla(SCI_SETTEXT, "");
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(BufferFor(Utf8Length)));
    return AppendInUtf8(Ansi, Length, [this](const char* Utf8, size_t Converted) {
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(Converted), Utf8);
        return true;
    });
}

void TMemoEditor::Assign(const AnsiString& Value, TTextShape Shape)
{
    if (Shape.Utf8Length > FCapacity)
        throw Exception(TooLargeText(Shape.Utf8Length, FCapacity));
    FLoad.reset();
    FText.Forget();  // lets the text it held go before the new one is built
    const bool HasLongLine = Shape.MayHaveLongLine && HasLineLongerThan(Value.c_str(), Shape.Length, LongLine);
    // A long line needs its styles before the first layout, and an assistive technology reads
    // the control itself.
    if (!HasLongLine && Shape.Utf8Length >= LoadedBehind && !AccessibilityListens())
        PutBehind(Value, Shape);
    else
        PutAtOnce(Value, Shape, HasLongLine);
}

void TMemoEditor::PutAtOnce(const AnsiString& Value, TTextShape Shape, bool HasLongLine)
{
    std::vector<TMemoText::TPlace> Places;
    Replace([&] {
        UseDocument(HasLongLine || Shape.Utf8Length <= StyledTextLimit);
        Places = PutText(Value.c_str(), Shape.Length, Shape.Utf8Length);
        if (HasLongLine)  // before the first layout, which new styles would make void
            StyleWords(0, Shape.Utf8Length);
    });
    if (Shape.Length == static_cast<size_t>(Value.Length()))
        FText.Assign(Value, std::move(Places));
}

// A large text takes the control a while to index: it shows the text's first lines at once and
// takes the whole text in behind them, swapped in when it is ready or at the user's next input,
// whichever comes first. What the memo holds is the whole text from the start.
void TMemoEditor::PutBehind(const AnsiString& Value, TTextShape Shape)
{
    const bool WithStyles = Shape.Utf8Length <= StyledTextLimit;
    const size_t FirstLines = FirstLinesLength(Value.c_str(), Shape.Length);
    const unsigned Serial = ++FLoadSerial;
    const auto Loaded = [this, Serial] {
        QMetaObject::invokeMethod(
            this,
            [this, Serial] {
                if (FLoad && FLoadSerial == Serial)
                    DispatchCall([this] { FinishPutting(); });
            },
            Qt::QueuedConnection);
    };
    Replace([&] {
        FLoad = std::make_unique<TMemoLoad>(Value, Shape.Length, BufferFor(Shape.Utf8Length), WithStyles, Loaded);
        UseNewDocument(WithStyles);
        PutText(Value.c_str(), FirstLines, std::min(Shape.Utf8Length, 3 * FirstLines));
    });
    qApp->installEventFilter(this);
    if (Shape.Length == static_cast<size_t>(Value.Length()))
        FText.Assign(Value);
}

// The text the memo holds stays what it is; only the control's document changes.
void TMemoEditor::FinishPutting() const
{
    if (FLoad)
        const_cast<TMemoEditor*>(this)->TakeLoadedDocument();
}

void TMemoEditor::TakeLoadedDocument()
{
    const std::unique_ptr<TMemoLoad> Load = std::move(FLoad);
    qApp->removeEventFilter(this);
    const bool Known = FText.Holds(Load->Text());
    FText.Forget();
    Replace([&] { Show(Load->TakeDocument()); });
    if (Known)
        FText.Assign(Load->Text(), Load->TakePlaces());
}

// Puts a new text in with no notifications, as the memo raises its own single event and the
// editor would copy the whole text into each of them, and as a standard edit control does, with
// nothing left to undo; not recording the replaced text also saves a copy of a large one.
void TMemoEditor::Replace(const std::function<void()>& Put)
{
    const long EventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    try {
        Put();
    } catch (...) {
        // Out of memory half-way, the editor stays inside its change and would refuse every later
        // one. An empty document takes its place and frees what the failed text took, so that the
        // text the caller puts back goes in; a text that was to go in behind it goes nowhere.
        FLoad.reset();
        UseNewDocument(true);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1);
        SendScintilla(SCI_SETMODEVENTMASK, EventMask);
        throw;
    }
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_SETMODEVENTMASK, EventMask);
    SendScintilla(SCI_GOTOPOS, 0L);
}

// Watches every object of the application while a text goes in, and lets every event through.
bool TMemoEditor::eventFilter(QObject*, QEvent* Event)
{
    if (FLoad && IsInput(*Event))
        DispatchCall([this] { FinishPutting(); });
    return false;
}

// Inside an action the change event waits for the action's end, so the editor need only say that
// a change is coming. Saying more has QScintilla count the characters up to each change for an
// assistive technology, which is worth it only while one listens.
void TMemoEditor::NoticeChanges(bool InAction)
{
    const long Before = SC_MOD_INSERTCHECK | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
    const long Done = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT;
    SendScintilla(SCI_SETMODEVENTMASK, InAction && !AccessibilityListens() ? Before : Before | Done);
}

void TMemoEditor::Modified(int Type, int Position, int Length)
{
    if (Type & SC_MOD_INSERTCHECK) {
        RefuseInsertionBeyondCapacity(Length);
        return;
    }
    // A refused insertion goes on as one of no bytes, which changes nothing.
    if ((Type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) && Length > 0) {
        FEdited = true;
        const bool Insertion = Type & SC_MOD_BEFOREINSERT;
        if (Insertion && Length >= StyledInsertion && HasStyles()) {
            // The editor says when the text is in only if asked to.
            FStylingInsertion = true;
            SendScintilla(SCI_SETMODEVENTMASK, SendScintilla(SCI_GETMODEVENTMASK) | SC_MOD_INSERTTEXT);
        }
        FText.BeforeEdit(Pieces(), static_cast<size_t>(Position), Insertion ? 0 : static_cast<size_t>(Length),
                         Insertion ? static_cast<size_t>(Length) : 0);
    }
    if ((Type & SC_MOD_INSERTTEXT) && FStylingInsertion) {
        FStylingInsertion = false;
        NoticeChanges(FActionDepth > 0);
        StyleWords(static_cast<size_t>(Position), static_cast<size_t>(Position) + static_cast<size_t>(Length));
    }
    if ((Type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) && FActionDepth == 0)
        FinishAction();  // a change outside any action stands alone
}

// The editor deletes a selection before it inserts what takes its place, and would then find the
// insertion too long: an edit that would not fit is refused whole before it starts.
bool TMemoEditor::RefusedBeforehand(size_t Inserted)
{
    const auto Held = static_cast<size_t>(SendScintilla(SCI_GETLENGTH));
    const auto Selected =
        static_cast<size_t>(SendScintilla(SCI_GETSELECTIONEND) - SendScintilla(SCI_GETSELECTIONSTART));
    if (Inserted <= FCapacity && Held - Selected <= FCapacity - Inserted)
        return false;
    FRefused = true;
    return true;
}

void TMemoEditor::RefuseInsertionBeyondCapacity(int Length)
{
    // The length reaches us in 32 bits; a paste checks a longer one beforehand.
    const auto Held = static_cast<size_t>(SendScintilla(SCI_GETLENGTH));
    if (Length >= 0 && Held + static_cast<size_t>(Length) <= FCapacity)
        return;
    SendScintilla(SCI_CHANGEINSERTION, 0UL, "");
    FRefused = true;
}

// The user learns of a refused insertion before the change event reports what the action did
// change (a selection typed over is gone), as the change handler may delete the memo.
void TMemoEditor::FinishAction()
{
    if (std::exchange(FRefused, false))
        DispatchCall([this] { throw Exception(RefusedEdit(FCapacity)); });
    RaiseChangeIfEdited();
}

void TMemoEditor::RaiseChangeIfEdited()
{
    if (!FEdited)
        return;
    FEdited = false;
    DispatchEvent(FMemo->OnChange, FMemo);
}

bool TMemoEditor::event(QEvent* Event)
{
    TUserAction Action(*this);
    return QsciScintilla::event(Event);
}

// Mouse, drag and context menu events reach the control through its viewport.
bool TMemoEditor::viewportEvent(QEvent* Event)
{
    TUserAction Action(*this);
    return QsciScintilla::viewportEvent(Event);
}

void TMemoEditor::undo()
{
    TUserAction Action(*this);
    QsciScintilla::undo();
}

void TMemoEditor::redo()
{
    TUserAction Action(*this);
    QsciScintilla::redo();
}

void TMemoEditor::cut()
{
    TUserAction Action(*this);
    QsciScintilla::cut();
}

void TMemoEditor::keyPressEvent(QKeyEvent* Event)
{
    const Qt::KeyboardModifiers Modifiers = Event->modifiers();
    const bool Tab = Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab;
    const bool Plain = !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (Tab && Plain) {
        // One TAB character, also in place of a selection over several lines.
        if (!RefusedBeforehand(1))
            SendScintilla(SCI_REPLACESEL, "\t");
        Event->accept();
        return;
    }
    if (IsPasteKey(*Event)) {
        paste();
        Event->accept();
        return;
    }
    const QString Typed = TypedText(*Event);
    // The editor types a key's text when it begins with a printable character; Enter types CR LF.
    const bool Newline = (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Plain;
    const bool Printable = !Typed.isEmpty() && Typed.at(0).isPrint();
    if (RefusedBeforehand(Newline ? 2 : Printable ? static_cast<size_t>(Typed.toUtf8().size()) : 0)) {
        Event->accept();
        return;
    }
    if (Typed == Event->text()) {
        QsciScintilla::keyPressEvent(Event);
        return;
    }
    QKeyEvent Allowed(Event->type(), Event->key(), Modifiers, Typed, Event->isAutoRepeat(),
                      static_cast<quint16>(Event->count()));
    QsciScintilla::keyPressEvent(&Allowed);
    Event->setAccepted(Allowed.isAccepted());
}

// The editor inserts a committed text character by character: it goes in whole or not at all.
void TMemoEditor::inputMethodEvent(QInputMethodEvent* Event)
{
    QString Committed = InCodePage(Event->commitString());
    if (RefusedBeforehand(static_cast<size_t>(Committed.toUtf8().size())))
        Committed.clear();
    if (Committed == Event->commitString()) {
        QsciScintilla::inputMethodEvent(Event);
        return;
    }
    QInputMethodEvent Allowed(Event->preeditString(), Event->attributes());
    Allowed.setCommitString(Committed, Event->replacementStart(), Event->replacementLength());
    QsciScintilla::inputMethodEvent(&Allowed);
    Event->setAccepted(Allowed.isAccepted());
}

// The editor's own paste converts line ends; this one takes the clipboard's text as it is.
void TMemoEditor::paste()
{
    TUserAction Action(*this);
    const QByteArray Text = InCodePage(QApplication::clipboard()->text()).toUtf8();
    if (RefusedBeforehand(static_cast<size_t>(Text.size())))
        return;
    SendScintilla(SCI_REPLACESEL, Text.constData());
}

void TMemoEditor::mousePressEvent(QMouseEvent* Event)
{
    // A standard edit control pastes nothing on a middle click, and the editor's own paste
    // would convert line ends.
    if (Event->button() != Qt::MiddleButton)
        QsciScintilla::mousePressEvent(Event);
}

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner, HandleOf(new TMemoEditor(this)))
{
    FEditor = ToolkitObjectOf<TMemoEditor>(Handle());
}

size_t TMemo::Capacity() const
{
    return FEditor->Capacity();
}

void TMemo::SetCapacity(size_t Utf8Bytes)
{
    FEditor->SetCapacity(Utf8Bytes);
}

AnsiString TMemo::GetText() const
{
    return FEditor->Text();
}

void TMemo::SetText(const AnsiString& Value)
{
    if (FEditor->HoldsKnownText(Value))
        return;
    const TTextShape Shape = ShapeOf(Value.c_str(), static_cast<size_t>(Value.Length()));
    if (FEditor->Holds(Value.c_str(), Shape.Length))
        return;
    FEditor->Assign(Value, Shape);
    DispatchEvent(OnChange, this);
}

void TMemo::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "ScrollBars") {
        if (Value.Text != "ssBoth")
            throw Exception("Unsupported memo scroll bars " + Value.Text);
        FEditor->ShowBothScrollBars();
    } else if (PropertyName == "WantTabs") {
        // The memo always takes the Tab key.
        if (!Value.AsBoolean())
            throw Exception("A memo without WantTabs is not supported");
    } else {
        TControl::SetProperty(PropertyName, Value);
    }
}

void TMemo::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnChange")
        OnChange = Handler;
    else
        TControl::SetEvent(EventName, Handler);
}
