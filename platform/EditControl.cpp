// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the edit control's visible text from its chunks and turns keys and the mouse into edits.

#include "EditControl.h"

#include "CodePage.h"
#include "QtConvert.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Room left of the text, where the caret at a line's start is drawn.
constexpr int TextLeft = 1;
// Room on each side of a control character's name in its box.
constexpr int MnemonicPadding = 2;

// The names a control character is shown by, in a box, as the code page has no glyph for it.
const char* MnemonicOf(unsigned char Byte)
{
    static const char* const Low[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                        "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                        "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (Byte < 32)
        return Byte == '\t' || Byte == '\r' || Byte == '\n' ? nullptr : Low[Byte];
    switch (Byte) {
    case 0x7f: return "DEL";
    // The five bytes the code page leaves undefined stand for the C1 controls of the same value.
    case 0x81: return "HOP";
    case 0x8d: return "RI";
    case 0x8f: return "SS3";
    case 0x90: return "DCS";
    case 0x9d: return "OSC";
    default: return nullptr;
    }
}

// The text as it goes in: up to its first 0 character, with '?' for each character the code
// page can't hold.
AnsiString InCodePage(const QString& Text)
{
    const qsizetype Zero = Text.indexOf(QChar(0));
    return FromQString(Zero < 0 ? Text : Text.first(Zero));
}

// Selected text handed to the clipboard or the primary selection, converted only when a program
// asks for it: selecting a large text, or copying it, costs no conversion of it.
class TSelectedText : public QMimeData {
public:
    explicit TSelectedText(const AnsiString& Text) : FText(Text) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& MimeType) const override { return MimeType == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override
    {
        if (!hasFormat(MimeType))
            return QVariant();
        const QString Text = ToQString(FText);
        return Type.id() == QMetaType::QByteArray ? QVariant(Text.toUtf8()) : QVariant(Text);
    }

private:
    AnsiString FText;
};

// What a key does besides typing.
enum class TCommand {
    None, Left, Right, Up, Down, WordLeft, WordRight, Home, End, DocumentStart, DocumentEnd, PageUp,
    PageDown, Backspace, Delete, DeleteWordLeft, DeleteWordRight, Newline, Tab, SelectAll, Cut, Copy,
    Paste, Undo, Redo,
};

struct TKeyBinding {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TCommand Command;
    bool Extends;  // the selection goes along with the caret
};

// The keys of a standard edit control on this desktop; every other key with Ctrl does nothing.
const std::vector<TKeyBinding>& KeyBindings()
{
    const Qt::KeyboardModifiers None = Qt::NoModifier;
    const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    static const std::vector<TKeyBinding> Bindings = [&] {
        std::vector<TKeyBinding> Table;
        const struct {
            int Key;
            Qt::KeyboardModifiers Modifiers;
            TCommand Command;
        } Moves[] = {
            {Qt::Key_Left, None, TCommand::Left},      {Qt::Key_Right, None, TCommand::Right},
            {Qt::Key_Up, None, TCommand::Up},          {Qt::Key_Down, None, TCommand::Down},
            {Qt::Key_Left, Ctrl, TCommand::WordLeft},  {Qt::Key_Right, Ctrl, TCommand::WordRight},
            {Qt::Key_Home, None, TCommand::Home},      {Qt::Key_End, None, TCommand::End},
            {Qt::Key_Home, Ctrl, TCommand::DocumentStart}, {Qt::Key_End, Ctrl, TCommand::DocumentEnd},
            {Qt::Key_PageUp, None, TCommand::PageUp},  {Qt::Key_PageDown, None, TCommand::PageDown},
        };
        for (const auto& Move : Moves) {
            Table.push_back({Move.Key, Move.Modifiers, Move.Command, false});
            Table.push_back({Move.Key, Move.Modifiers | Shift, Move.Command, true});
        }
        const TKeyBinding Edits[] = {
            {Qt::Key_Backspace, None, TCommand::Backspace, false},
            {Qt::Key_Backspace, Shift, TCommand::Backspace, false},
            {Qt::Key_Delete, None, TCommand::Delete, false},
            {Qt::Key_Backspace, Ctrl, TCommand::DeleteWordLeft, false},
            {Qt::Key_Delete, Ctrl, TCommand::DeleteWordRight, false},
            {Qt::Key_Return, None, TCommand::Newline, false},
            {Qt::Key_Enter, None, TCommand::Newline, false},
            {Qt::Key_Return, Shift, TCommand::Newline, false},
            {Qt::Key_Enter, Shift, TCommand::Newline, false},
            {Qt::Key_Tab, None, TCommand::Tab, false},
            {Qt::Key_Backtab, Shift, TCommand::Tab, false},
            {Qt::Key_A, Ctrl, TCommand::SelectAll, false},
            {Qt::Key_X, Ctrl, TCommand::Cut, false},
            {Qt::Key_Delete, Shift, TCommand::Cut, false},
            {Qt::Key_C, Ctrl, TCommand::Copy, false},
            {Qt::Key_Insert, Ctrl, TCommand::Copy, false},
            {Qt::Key_V, Ctrl, TCommand::Paste, false},
            {Qt::Key_Insert, Shift, TCommand::Paste, false},
            {Qt::Key_Z, Ctrl, TCommand::Undo, false},
            {Qt::Key_Y, Ctrl, TCommand::Redo, false},
            {Qt::Key_Z, CtrlShift, TCommand::Redo, false},
        };
        Table.insert(Table.end(), std::begin(Edits), std::end(Edits));
        return Table;
    }();
    return Bindings;
}

const TKeyBinding* BindingOf(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers Modifiers =
        Event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const TKeyBinding& Binding : KeyBindings())
        if (Binding.Key == Event.key() && Binding.Modifiers == Modifiers)
            return &Binding;
    return nullptr;
}

// The text a key types: none with Ctrl, Alt or Meta, which leave the key to menus and shortcuts,
// unless with Ctrl and Alt together, as AltGr comes on some keyboards; nor a control character.
QString TypedText(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers Held = Event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (Held != Qt::NoModifier && Held != (Qt::ControlModifier | Qt::AltModifier))
        return QString();
    const QString Text = Event.text();
    if (Text.isEmpty() || !QChar::isPrint(QStringView(Text).toUcs4().front()))
        return QString();
    return Text;
}

// Whether an assistive technology listens: the platform says so when one starts or stops. A
// static, gone only after the toolkit, so the toolkit never holds a dangling observer.
class TListening : public QAccessible::ActivationObserver {
public:
    TListening() { QAccessible::installActivationObserver(this); }
    void accessibilityActiveChanged(bool Active) override { FActive = Active; }
    bool Active() const { return FActive || QAccessible::isActive(); }

private:
    bool FActive = false;
};

bool AccessibilityListens()
{
    static TListening Listening;
    return Listening.Active();
}

// Tell a listening assistive technology what changed; nothing is done while none listens.
void NotifyTextReplaced(TEditControl* Control, int From, const AnsiString& Removed, const AnsiString& Inserted)
{
    if (!AccessibilityListens())
        return;
    if (!Removed.IsEmpty()) {
        QAccessibleTextRemoveEvent Event(Control, From, ToQString(Removed));
        QAccessible::updateAccessibility(&Event);
    }
    if (!Inserted.IsEmpty()) {
        QAccessibleTextInsertEvent Event(Control, From, ToQString(Inserted));
        QAccessible::updateAccessibility(&Event);
    }
}

void NotifySelectionChanged(TEditControl* Control, const TSelection& Selection)
{
    if (!AccessibilityListens())
        return;
    QAccessibleTextCursorEvent Caret(Control, Selection.Caret);
    QAccessible::updateAccessibility(&Caret);
    QAccessibleTextSelectionEvent Selected(Control, Selection.Start(), Selection.End());
    QAccessible::updateAccessibility(&Selected);
}

// A scroll bar whose thumb, when its value, range or page changes, is drawn again where it was and
// where it is now, not along the whole bar: a jump from one end of a long line, or of the text, to
// the other moves the thumb across the bar on every key, and typing into the longest line widens the
// range every few dozen letters. A bar with nothing to scroll, or that had nothing to scroll when it
// was drawn, is drawn whole, as a style may draw it as disabled. While a mouse button is held on it,
// the toolkit draws it whole with its pressed looks; the part the mouse is over is shown as the
// toolkit shows it.
class TThumbScrollBar : public QScrollBar {
public:
    explicit TThumbScrollBar(Qt::Orientation Orientation) : QScrollBar(Orientation) {}

protected:
    bool event(QEvent* Event) override
    {
        // The part under the mouse, found as the toolkit finds it on the same events.
        switch (Event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: FHovered = PartAt(static_cast<QHoverEvent*>(Event)->position().toPoint()); break;
        case QEvent::HoverLeave: FHovered = QStyle::SC_None; break;
        default: break;
        }
        return QScrollBar::event(Event);
    }

    void mousePressEvent(QMouseEvent* Event) override
    {
        FHeld = true;
        QScrollBar::mousePressEvent(Event);
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QScrollBar::mouseReleaseEvent(Event);
        FHeld = Event->buttons() != Qt::NoButton;
        update();
    }

    void sliderChange(SliderChange Change) override
    {
        if (Change == SliderOrientationChange || FHeld || FThumbShown.isNull() || FEmptyShown ||
            minimum() == maximum()) {
            QScrollBar::sliderChange(Change);
            return;
        }
        // The style draws the thumb's outline a pixel beyond its rectangle.
        constexpr int Outline = 2;
        update(FThumbShown.adjusted(-Outline, -Outline, Outline, Outline));
        FThumbShown = Thumb();
        update(FThumbShown.adjusted(-Outline, -Outline, Outline, Outline));
    }

    // Each part of the region is drawn under a clip of its own rectangle: under a clip of several
    // rectangles the toolkit's painter draws a bar's lines pixel by pixel and hands them to other
    // threads. A line drawn in parts may come out a shade lighter or darker than drawn whole.
    void paintEvent(QPaintEvent* Event) override
    {
        FThumbShown = Thumb();
        FEmptyShown = minimum() == maximum();
        if (FHeld) {
            QScrollBar::paintEvent(Event);
            return;
        }
        QPainter Painter(this);
        QStyleOptionSlider Option = Options();
        Option.activeSubControls = FHovered;
        for (const QRect& Part : Event->region()) {
            Painter.setClipRect(Part);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &Painter, this);
        }
    }

private:
    QStyleOptionSlider Options() const
    {
        QStyleOptionSlider Option;
        initStyleOption(&Option);
        Option.subControls = QStyle::SC_All;
        return Option;
    }

    QStyle::SubControl PartAt(const QPoint& Point) const
    {
        const QStyleOptionSlider Option = Options();
        return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &Option, Point, this);
    }

    QRect Thumb() const
    {
        const QStyleOptionSlider Option = Options();
        return style()->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider, this);
    }

    QRect FThumbShown;  // where the thumb was drawn last
    bool FEmptyShown = false;  // the bar had nothing to scroll when it was drawn last
    QStyle::SubControl FHovered = QStyle::SC_None;
    bool FHeld = false;  // a mouse button is held on the bar
};

}  // namespace

TEditControl::TUserAction::~TUserAction()
{
    if (--FControl.FActionDepth > 0)
        return;
    // The change handler may delete the control: nothing is touched after it.
    const std::function<void()> Refused = std::exchange(FControl.FRefused, false) ? FControl.OnRefused : nullptr;
    const std::function<void()> Changed = std::exchange(FControl.FEdited, false) ? FControl.OnChange : nullptr;
    if (Refused)
        Refused();
    if (Changed)
        Changed();
}

TEditControl::TEditControl(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBar(new TThumbScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new TThumbScrollBar(Qt::Vertical));
    // The scroll area lays its bars out again after every change of their range, and raises the
    // two in turn, which draws both whole: about every eighty letters typed into the longest line.
    // Where the bars go depends only on whether there is anything to scroll, so UpdateScrollBars
    // asks for the layout when that changes.
    for (QScrollBar* Bar : {horizontalScrollBar(), verticalScrollBar()})
        disconnect(Bar, &QAbstractSlider::rangeChanged, this, nullptr);
    AccessibilityListens();  // watches from now on
    MeasureFont();
    TextChanged();
}

TEditControl::~TEditControl() = default;

void TEditControl::SetText(const AnsiString& Text)
{
    const AnsiString Before = FEditing.Text();
    FEditing.Assign(Text);
    NotifyTextReplaced(this, 0, Before, Text);
    FWantedX = -1;
    TextChanged();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    SelectionChanged();
}

void TEditControl::Select(int Anchor, int Caret)
{
    const auto Outside = [this](int Offset) {
        Offset = std::clamp(Offset, 0, FEditing.Text().Length());
        // Inside a CR LF: before it.
        return FEditing.NextPosition(FEditing.PreviousPosition(Offset)) == Offset ? Offset
                                                                                  : FEditing.PreviousPosition(Offset);
    };
    FEditing.Select(Outside(Anchor), Outside(Caret));
    SelectionChanged();
}

// Each byte's advance in whole pixels, which the glyphs are placed by, so that measuring and
// drawing agree to the pixel at any x.
void TEditControl::MeasureFont()
{
    const QFontMetrics Metrics(font());
    FLineHeight = std::max(1, Metrics.height());
    FAscent = Metrics.ascent();
    FRawFont = QRawFont::fromFont(font());
    FOverhang = 0;
    FRightOverhang = 0;
    TAdvances Advances;
    for (int Byte = 0; Byte < 256; ++Byte) {
        const auto Character = static_cast<char32_t>(AnsiCharToUnicode(static_cast<unsigned char>(Byte)));
        const QString Shown = QString::fromUcs4(&Character, 1);
        const char* Mnemonic = MnemonicOf(static_cast<unsigned char>(Byte));
        FMnemonics[Byte] = Mnemonic ? QString::fromLatin1(Mnemonic) : QString();
        if (IsLineEndByte(static_cast<unsigned char>(Byte)))
            Advances.Width[Byte] = 0;
        else if (Mnemonic)
            Advances.Width[Byte] = Metrics.horizontalAdvance(FMnemonics[Byte]) + 2 * MnemonicPadding;
        else
            Advances.Width[Byte] = Metrics.horizontalAdvance(Shown);
        if (!Mnemonic && !IsLineEndByte(static_cast<unsigned char>(Byte))) {
            FOverhang = std::max(FOverhang, -Metrics.leftBearing(Shown.front()));
            FRightOverhang = std::max(FRightOverhang, -Metrics.rightBearing(Shown.front()));
        }
        const QList<quint32> Glyphs = FRawFont.glyphIndexesForString(Shown);
        FGlyphs[Byte] = Glyphs.size() == 1 ? Glyphs.front() : 0;
    }
    FCharWidth = std::max(1, Metrics.averageCharWidth());
    Advances.TabWidth = 8 * std::max(1, Advances.Width[' ']);
    FWidths = std::make_shared<const TLineWidthsSummary>(Advances);
}

void TEditControl::TextChanged()
{
    FLines = TTextLines(FEditing.Text(), FWidths);
    UpdateScrollBars();
    viewport()->update();
    FSelectionShown = Selection();
}

// Only the lines the selection and the caret leave or reach are drawn again.
void TEditControl::SelectionChanged()
{
    EnsureCaretVisible();
    RestartBlinking();
    const TSelection& Selected = Selection();
    const int Length = Text().Length();
    const int From = std::min({FSelectionShown.Start(), Selected.Start(), Length});
    const int To = std::min(std::max(FSelectionShown.End(), Selected.End()), Length);
    const int First = FLines.LineOf(From);
    const int Last = FLines.LineOf(To);
    UpdateLines(First, Last, First == Last ? ChangedFrom(From) : 0);
    FSelectionShown = Selected;
    NotifySelectionChanged(this, Selected);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                                               Qt::ImSurroundingText | Qt::ImCurrentSelection);
}

// Left of the character at Offset its line stays as it was drawn, but for the ink of a glyph at
// Offset, which may reach to the left of where the glyph is placed.
int TEditControl::ChangedFrom(int Offset) const
{
    return std::max(0, PointOf(Offset).x() - FOverhang - 1);
}

void TEditControl::UpdateLines(int First, int Last, int Left)
{
    const int64_t Top = static_cast<int64_t>(First - FirstVisibleLine()) * FLineHeight;
    const int64_t Bottom = (static_cast<int64_t>(Last) - FirstVisibleLine() + 1) * FLineHeight;
    const int64_t Height = viewport()->height();
    if (Bottom <= 0 || Top >= Height)
        return;
    const auto ClippedTop = static_cast<int>(std::max<int64_t>(Top, 0));
    const auto ClippedBottom = static_cast<int>(std::min(Bottom, Height));
    viewport()->update(QRect(Left, ClippedTop, viewport()->width() - Left, ClippedBottom - ClippedTop));
}

int TEditControl::VisibleLines() const
{
    return std::max(1, viewport()->height() / FLineHeight);
}

int TEditControl::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int64_t TEditControl::HorizontalOffset() const
{
    return static_cast<int64_t>(horizontalScrollBar()->value()) * FHorizontalScale;
}

// A scroll bar counts in int: the range of a line wider than that is counted in steps of several
// pixels.
void TEditControl::UpdateScrollBars()
{
    const auto Scrolls = [this] {
        return std::pair(horizontalScrollBar()->minimum() < horizontalScrollBar()->maximum(),
                         verticalScrollBar()->minimum() < verticalScrollBar()->maximum());
    };
    const auto Scrolled = Scrolls();
    const int Lines = FLines.LineCount();
    verticalScrollBar()->setRange(0, std::max(0, Lines - VisibleLines()));
    verticalScrollBar()->setPageStep(VisibleLines());
    verticalScrollBar()->setSingleStep(1);
    // The range grows and shrinks in steps, so that typing in the longest line leaves it as it is.
    const int64_t Step = std::max(64, viewport()->width() / 2);
    const int64_t Width = (FLines.LongestWidth() + TextLeft + 2 * FCharWidth + Step - 1) / Step * Step;
    const int64_t Beyond = std::max<int64_t>(0, Width - viewport()->width());
    FHorizontalScale = Beyond / (INT_MAX / 2) + 1;
    horizontalScrollBar()->setRange(0, static_cast<int>(Beyond / FHorizontalScale));
    horizontalScrollBar()->setPageStep(std::max(1, static_cast<int>(viewport()->width() / FHorizontalScale)));
    horizontalScrollBar()->setSingleStep(std::max<int>(1, static_cast<int>(3 * FCharWidth / FHorizontalScale)));
    if (Scrolls() != Scrolled)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

int64_t TEditControl::CaretX() const
{
    const int Caret = Selection().Caret;
    return FLines.XOfOffset(FLines.LineOf(Caret), Caret);
}

void TEditControl::EnsureCaretVisible()
{
    const int Line = FLines.LineOf(Selection().Caret);
    QScrollBar* Vertical = verticalScrollBar();
    if (Line < Vertical->value())
        Vertical->setValue(Line);
    else if (Line >= Vertical->value() + VisibleLines())
        Vertical->setValue(Line - VisibleLines() + 1);
    // Horizontally the caret is brought in with a third of the width around it, as a jump there
    // is easier to follow than a creep.
    const int64_t X = CaretX();
    const int64_t Width = std::max(1, viewport()->width() - TextLeft - 1);
    const int64_t Offset = HorizontalOffset();
    if (X >= Offset && X < Offset + Width)
        return;
    const int64_t NewOffset = X < Offset ? std::max<int64_t>(0, X - Width / 3) : X - Width + Width / 3;
    horizontalScrollBar()->setValue(static_cast<int>(NewOffset / FHorizontalScale));
}

void TEditControl::RestartBlinking()
{
    FCaretShown = hasFocus();
    const int Period = QApplication::cursorFlashTime() / 2;
    if (hasFocus() && Period > 0)
        FBlink.start(Period, this);
    else
        FBlink.stop();
}

void TEditControl::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == FDragScroll.timerId()) {
        Select(Selection().Anchor, OffsetAt(FDragPoint));
        return;
    }
    if (Event->timerId() != FBlink.timerId()) {
        QAbstractScrollArea::timerEvent(Event);
        return;
    }
    FCaretShown = !FCaretShown;
    const QPoint Caret = PointOf(Selection().Caret);
    viewport()->update(QRect(Caret.x() - 1, Caret.y(), 3, FLineHeight));
}

QPoint TEditControl::PointOf(int Offset) const
{
    const int Line = FLines.LineOf(Offset);
    const int64_t X = FLines.XOfOffset(Line, Offset) - HorizontalOffset() + TextLeft;
    const int64_t Y = static_cast<int64_t>(Line - FirstVisibleLine()) * FLineHeight;
    return QPoint(static_cast<int>(std::clamp<int64_t>(X, INT_MIN / 2, INT_MAX / 2)),
                  static_cast<int>(std::clamp<int64_t>(Y, INT_MIN / 2, INT_MAX / 2)));
}

int TEditControl::OffsetAt(const QPoint& Point) const
{
    const int Row = Point.y() < 0 ? -((-Point.y() + FLineHeight - 1) / FLineHeight) : Point.y() / FLineHeight;
    const int Line = std::clamp(FirstVisibleLine() + Row, 0, FLines.LineCount() - 1);
    return FLines.OffsetAtX(Line, std::max<int64_t>(0, Point.x() - TextLeft + HorizontalOffset()));
}

void TEditControl::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(viewport());
    Painter.fillRect(Event->rect(), palette().color(QPalette::Base));
    const int First = FirstVisibleLine();
    const int Last = std::min(FLines.LineCount() - 1, First + Event->rect().bottom() / FLineHeight);
    for (int Line = First + Event->rect().top() / FLineHeight; Line <= Last; ++Line)
        PaintLine(Painter, Line, (Line - First) * FLineHeight, Event->rect().left());
    const QPoint Caret = PointOf(Selection().Caret);
    if (!FPreedit.isEmpty()) {
        QFont Underlined = font();
        Underlined.setUnderline(true);
        Painter.setFont(Underlined);
        Painter.setPen(palette().color(QPalette::Text));
        const QRect Room(Caret.x(), Caret.y(), QFontMetrics(Underlined).horizontalAdvance(FPreedit), FLineHeight);
        Painter.fillRect(Room, palette().color(QPalette::Base));
        Painter.drawText(Room, Qt::AlignLeft | Qt::AlignVCenter, FPreedit);
    }
    if (FCaretShown && FPreedit.isEmpty())
        Painter.fillRect(QRect(Caret.x(), Caret.y(), 1, FLineHeight), palette().color(QPalette::Text));
}

// Walks the line's visible bytes only: from the first whose glyph's ink reaches the part drawn,
// which starts DrawnLeft pixels into the viewport, to the last that starts inside the viewport.
void TEditControl::PaintLine(QPainter& Painter, int Line, int Top, int DrawnLeft) const
{
    const int64_t Left = HorizontalOffset();
    const int64_t Right = Left + viewport()->width();
    int64_t X = 0;
    const int From = FLines.FirstOffsetReaching(Line, Left + std::max(0, DrawnLeft - TextLeft - FRightOverhang - 1), X);
    const int End = FLines.LineEnd(Line);
    const TSelection& Selected = Selection();
    const QColor Text = palette().color(QPalette::Text);
    const QColor Base = palette().color(QPalette::Base);
    const QColor Highlight = palette().color(QPalette::Highlight);
    const QColor HighlightedText = palette().color(QPalette::HighlightedText);
    const TAdvances& Advances = FWidths->Advances();
    const auto ScreenX = [&](int64_t At) { return static_cast<qreal>(At - Left + TextLeft); };

    QList<quint32> Glyphs[2];
    QList<QPointF> Positions[2];
    struct TBox {
        qreal X;
        int Width;
        unsigned char Byte;
        bool Selected;
    };
    std::vector<TBox> Boxes;
    struct TMissing {
        qreal X;
        unsigned char Byte;
        bool Selected;
    };
    std::vector<TMissing> Missing;  // glyphs the font lacks, drawn by the toolkit's fallback
    int Offset = From;
    bool Done = false;
    const auto Visit = [&](const char* Bytes, size_t Length) {
        for (size_t Index = 0; Index < Length && !Done; ++Index, ++Offset) {
            const auto Byte = static_cast<unsigned char>(Bytes[Index]);
            const int64_t Next = Advances.After(X, Byte);
            const bool InSelection = Offset >= Selected.Start() && Offset < Selected.End();
            if (InSelection)
                Painter.fillRect(QRectF(ScreenX(X), Top, static_cast<qreal>(Next - X), FLineHeight), Highlight);
            if (!FMnemonics[Byte].isEmpty()) {
                Boxes.push_back({ScreenX(X), Advances.Width[Byte], Byte, InSelection});
            } else if (Byte != '\t' && Byte != ' ') {
                if (FGlyphs[Byte] != 0) {
                    Glyphs[InSelection].append(FGlyphs[Byte]);
                    Positions[InSelection].append(QPointF(ScreenX(X), 0));
                } else {
                    Missing.push_back({ScreenX(X), Byte, InSelection});
                }
            }
            X = Next;
            Done = X >= Right;
        }
    };
    // Taken in pieces of a few screens' width, so that the rest of a long line is not visited.
    constexpr int Piece = 4096;
    for (int PieceStart = From; PieceStart < End && !Done;) {
        const int PieceEnd = PieceStart + std::min(Piece, End - PieceStart);
        ForEachPiece(FLines.Text(), PieceStart, PieceEnd, Visit);
        PieceStart = PieceEnd;
    }
    // A selected line end shows as a space's width.
    if (!Done && Selected.Start() <= End && Selected.End() > End && End < FLines.NextLineStart(Line))
        Painter.fillRect(QRectF(ScreenX(X), Top, Advances.Width[' '], FLineHeight), Highlight);
    for (int Part = 0; Part < 2; ++Part) {
        if (Glyphs[Part].isEmpty())
            continue;
        QGlyphRun Run;
        Run.setRawFont(FRawFont);
        Run.setGlyphIndexes(Glyphs[Part]);
        Run.setPositions(Positions[Part]);
        Painter.setPen(Part ? HighlightedText : Text);
        Painter.drawGlyphRun(QPointF(0, Top + FAscent), Run);
    }
    for (const TMissing& Glyph : Missing) {
        const auto Character = static_cast<char32_t>(AnsiCharToUnicode(Glyph.Byte));
        Painter.setPen(Glyph.Selected ? HighlightedText : Text);
        Painter.drawText(QPointF(Glyph.X, Top + FAscent), QString::fromUcs4(&Character, 1));
    }
    Painter.setRenderHint(QPainter::Antialiasing);
    for (const TBox& Box : Boxes) {
        QPainterPath Rounded;
        Rounded.addRoundedRect(QRectF(Box.X + 0.5, Top + 1.5, Box.Width - 1, FLineHeight - 3), 2, 2);
        Painter.fillPath(Rounded, Box.Selected ? HighlightedText : Text);
        Painter.setPen(Box.Selected ? Highlight : Base);
        Painter.drawText(QRectF(Box.X, Top, Box.Width, FLineHeight), Qt::AlignCenter, FMnemonics[Box.Byte]);
    }
    Painter.setRenderHint(QPainter::Antialiasing, false);
}

void TEditControl::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

// Drawn from the scroll bars' values, so the viewport is drawn anew rather than moved. Below the
// last line it is empty at every horizontal offset, so a horizontal scroll draws the lines only.
void TEditControl::scrollContentsBy(int, int Dy)
{
    if (Dy == 0)
        UpdateLines(FirstVisibleLine(), FLines.LineCount() - 1);
    else
        viewport()->update();
}

void TEditControl::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::FontChange) {
        MeasureFont();
        TextChanged();
    }
    QAbstractScrollArea::changeEvent(Event);
}

void TEditControl::focusInEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    RestartBlinking();
    viewport()->update();
}

void TEditControl::focusOutEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    RestartBlinking();
    viewport()->update();
}

// Tab is a character here, not a way to the next control.
bool TEditControl::focusNextPrevChild(bool)
{
    return false;
}

bool TEditControl::event(QEvent* Event)
{
    TUserAction Action(*this);
    if (Event->type() == QEvent::ShortcutOverride) {
        // The control's own keys win over the window's shortcuts.
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (BindingOf(*Key) || !TypedText(*Key).isEmpty()) {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

bool TEditControl::viewportEvent(QEvent* Event)
{
    TUserAction Action(*this);
    return QAbstractScrollArea::viewportEvent(Event);
}

void TEditControl::Replace(int From, int To, const AnsiString& Inserted, TEditKind Kind)
{
    if (From == To && Inserted.IsEmpty())
        return;
    if (Inserted.Length() > 0 && FEditing.Utf8LengthAfter(From, To, Inserted) > FCapacity) {
        FRefused = true;
        return;
    }
    const AnsiString Removed = Text().SubString(From, To - From);
    FEditing.Replace(From, To, Inserted, Kind);
    NotifyTextReplaced(this, From, Removed, Inserted);
    FEdited = true;
    FWantedX = -1;
    LinesChanged({From, To - From, Inserted.Length()});
    SelectionChanged();
}

void TEditControl::LinesChanged(const TTextChange& Change)
{
    const int LinesBefore = FLines.LineCount();
    FLines.Edit(FEditing.Text(), Change.From);
    UpdateScrollBars();
    // The lines below move only when the number of lines changes.
    const bool SameLines = FLines.LineCount() == LinesBefore;
    const int First = FLines.LineOf(Change.From);
    const int Last = SameLines ? FLines.LineOf(Change.From + Change.Inserted) : INT_MAX / 2;
    UpdateLines(First, Last, First == Last ? ChangedFrom(Change.From) : 0);
}

void TEditControl::ReplaceSelection(const AnsiString& Inserted, TEditKind Kind)
{
    const TSelection& Selected = Selection();
    Replace(Selected.Start(), Selected.End(), Inserted, Selected.IsEmpty() ? Kind : TEditKind::Other);
}

void TEditControl::Move(int Caret, bool Extend)
{
    Select(Extend ? Selection().Anchor : Caret, Caret);
    if (Extend)
        OfferPrimarySelection();
}

void TEditControl::MoveVertically(int Lines, bool Extend)
{
    if (FWantedX < 0)
        FWantedX = CaretX();
    const int64_t Wanted = FWantedX;
    const int Line = std::clamp(FLines.LineOf(Selection().Caret) + Lines, 0, FLines.LineCount() - 1);
    Move(FLines.OffsetAtX(Line, Wanted), Extend);
    FWantedX = Wanted;
}

bool TEditControl::RunCommand(const QKeyEvent& Event)
{
    const TKeyBinding* Binding = BindingOf(Event);
    if (!Binding)
        return false;
    const TSelection Selected = Selection();
    const int Caret = Selected.Caret;
    const bool Extend = Binding->Extends;
    const int Line = FLines.LineOf(Caret);
    // A move without Shift from a selection goes to its end in the move's direction.
    const bool Collapse = !Extend && !Selected.IsEmpty();
    switch (Binding->Command) {
    case TCommand::None: return false;
    case TCommand::Left: Move(Collapse ? Selected.Start() : FEditing.PreviousPosition(Caret), Extend); break;
    case TCommand::Right: Move(Collapse ? Selected.End() : FEditing.NextPosition(Caret), Extend); break;
    case TCommand::Up: MoveVertically(-1, Extend); break;
    case TCommand::Down: MoveVertically(1, Extend); break;
    case TCommand::WordLeft: Move(FEditing.PreviousWordStart(Caret), Extend); break;
    case TCommand::WordRight: Move(FEditing.NextWordStart(Caret), Extend); break;
    case TCommand::Home: Move(FLines.LineStart(Line), Extend); break;
    case TCommand::End: Move(FLines.LineEnd(Line), Extend); break;
    case TCommand::DocumentStart: Move(0, Extend); break;
    case TCommand::DocumentEnd: Move(Text().Length(), Extend); break;
    case TCommand::PageUp:
    case TCommand::PageDown: {
        const int Page = Binding->Command == TCommand::PageUp ? -VisibleLines() : VisibleLines();
        const int Top = FirstVisibleLine();
        MoveVertically(Page, Extend);
        verticalScrollBar()->setValue(Top + Page);
        break;
    }
    case TCommand::Backspace:
        if (Selected.IsEmpty())
            Replace(FEditing.PreviousPosition(Caret), Caret, AnsiString(), TEditKind::CharacterDeletion);
        else
            DeleteSelection();
        break;
    case TCommand::Delete:
        if (Selected.IsEmpty())
            Replace(Caret, FEditing.NextPosition(Caret), AnsiString(), TEditKind::CharacterDeletion);
        else
            DeleteSelection();
        break;
    case TCommand::DeleteWordLeft: Replace(FEditing.PreviousWordStart(Caret), Caret, AnsiString(), TEditKind::Other); break;
    case TCommand::DeleteWordRight: Replace(Caret, FEditing.NextWordStart(Caret), AnsiString(), TEditKind::Other); break;
    case TCommand::Newline: ReplaceSelection(AnsiString("\r\n"), TEditKind::Typing); break;
    case TCommand::Tab: ReplaceSelection(AnsiString("\t"), TEditKind::Other); break;
    case TCommand::SelectAll: SelectAll(); break;
    case TCommand::Cut: Cut(); break;
    case TCommand::Copy: Copy(); break;
    case TCommand::Paste: Paste(); break;
    case TCommand::Undo: Undo(); break;
    case TCommand::Redo: Redo(); break;
    }
    return true;
}

void TEditControl::keyPressEvent(QKeyEvent* Event)
{
    if (RunCommand(*Event)) {
        Event->accept();
        return;
    }
    const QString Typed = TypedText(*Event);
    if (Typed.isEmpty()) {
        Event->ignore();
        return;
    }
    ReplaceSelection(InCodePage(Typed), TEditKind::Typing);
    Event->accept();
}

void TEditControl::inputMethodEvent(QInputMethodEvent* Event)
{
    TUserAction Action(*this);
    FPreedit = Event->preeditString();
    const QString Committed = Event->commitString();
    if (Event->replacementLength() > 0 && Selection().IsEmpty()) {
        // The input method replaces characters around the caret.
        const int Caret = Selection().Caret;
        const int From = std::clamp(Caret + Event->replacementStart(), 0, Text().Length());
        const int To = std::clamp(From + Event->replacementLength(), From, Text().Length());
        Replace(From, To, InCodePage(Committed), TEditKind::Other);
    } else if (!Committed.isEmpty()) {
        ReplaceSelection(InCodePage(Committed), TEditKind::Typing);
    }
    const int Line = FLines.LineOf(Selection().Caret);
    UpdateLines(Line, Line);
    Event->accept();
}

// The input method sees the caret's line, at most a few hundred characters of it on each side.
QVariant TEditControl::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    constexpr int Around = 256;
    const int Caret = Selection().Caret;
    const int Line = FLines.LineOf(Caret);
    const int From = std::max(FLines.LineStart(Line), Caret - Around);
    const int To = std::min(FLines.LineEnd(Line), Caret + Around);
    switch (Query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: return QRect(PointOf(Caret), QSize(1, FLineHeight)).translated(viewport()->pos());
    case Qt::ImCursorPosition: return Caret - From;
    case Qt::ImAnchorPosition: return std::clamp(Selection().Anchor, From, To) - From;
    case Qt::ImSurroundingText: return ToQString(Text().SubString(From, To - From));
    case Qt::ImCurrentSelection: {
        const TSelection& Selected = Selection();
        return ToQString(Text().SubString(Selected.Start(), Selected.End() - Selected.Start()));
    }
    default: return QAbstractScrollArea::inputMethodQuery(Query);
    }
}

void TEditControl::mousePressEvent(QMouseEvent* Event)
{
    const int Offset = OffsetAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        FSelectingWithMouse = true;
        FWantedX = -1;
        Select((Event->modifiers() & Qt::ShiftModifier) ? Selection().Anchor : Offset, Offset);
    } else if (Event->button() == Qt::MiddleButton) {
        const QClipboard* Clipboard = QApplication::clipboard();
        if (Clipboard->supportsSelection())
            PasteAt(Offset, Clipboard->text(QClipboard::Selection));
    }
    Event->accept();
}

void TEditControl::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FSelectingWithMouse || !(Event->buttons() & Qt::LeftButton))
        return;
    FDragPoint = Event->position().toPoint();
    Select(Selection().Anchor, OffsetAt(FDragPoint));
    constexpr int DragScrollPeriod = 50;
    if (viewport()->rect().contains(FDragPoint))
        FDragScroll.stop();
    else if (!FDragScroll.isActive())
        FDragScroll.start(DragScrollPeriod, this);
}

void TEditControl::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FSelectingWithMouse) {
        FSelectingWithMouse = false;
        FDragScroll.stop();
        OfferPrimarySelection();
    }
}

void TEditControl::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const TSelection Word = FEditing.WordAround(OffsetAt(Event->position().toPoint()));
    Select(Word.Anchor, Word.Caret);
    OfferPrimarySelection();
}

void TEditControl::OfferPrimarySelection() const
{
    QClipboard* Clipboard = QApplication::clipboard();
    const TSelection& Selected = Selection();
    if (Clipboard->supportsSelection() && !Selected.IsEmpty())
        Clipboard->setMimeData(new TSelectedText(Text().SubString(Selected.Start(), Selected.End() - Selected.Start())),
                               QClipboard::Selection);
}

void TEditControl::PasteAt(int Offset, const QString& Pasted)
{
    Select(Offset, Offset);
    Insert(Pasted);
}

void TEditControl::Undo()
{
    TakeStep(&TTextEditing::CanUndo, &TTextEditing::Undo);
}

void TEditControl::Redo()
{
    TakeStep(&TTextEditing::CanRedo, &TTextEditing::Redo);
}

void TEditControl::TakeStep(bool (TTextEditing::*Possible)() const, TTextChange (TTextEditing::*Step)())
{
    TUserAction Action(*this);
    if (!(FEditing.*Possible)())
        return;
    const AnsiString Before = Text();
    const TTextChange Change = (FEditing.*Step)();
    NotifyTextReplaced(this, Change.From, Before.SubString(Change.From, Change.Removed),
                       Text().SubString(Change.From, Change.Inserted));
    FEdited = true;
    LinesChanged(Change);
    SelectionChanged();
}

void TEditControl::Cut()
{
    TUserAction Action(*this);
    if (Selection().IsEmpty())
        return;
    Copy();
    DeleteSelection();
}

void TEditControl::Copy() const
{
    const TSelection& Selected = Selection();
    if (!Selected.IsEmpty())
        QApplication::clipboard()->setMimeData(
            new TSelectedText(Text().SubString(Selected.Start(), Selected.End() - Selected.Start())));
}

void TEditControl::Paste()
{
    Insert(QApplication::clipboard()->text());
}

void TEditControl::Insert(const QString& Text)
{
    TUserAction Action(*this);
    ReplaceSelection(InCodePage(Text), TEditKind::Other);
}

void TEditControl::DeleteSelection()
{
    TUserAction Action(*this);
    ReplaceSelection(AnsiString(), TEditKind::Other);
}

void TEditControl::SelectAll()
{
    Select(0, Text().Length());
    OfferPrimarySelection();
}

// The toolkit's own captions, so that the menu comes in the user's language like every other
// text field's.
QMenu* TEditControl::MakeContextMenu()
{
    auto* Menu = new QMenu(this);
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool HasSelection = !Selection().IsEmpty();
    const auto Add = [&](const char* Caption, bool Enabled, void (TEditControl::*Command)()) {
        QAction* Action = Menu->addAction(QCoreApplication::translate("QWidgetTextControl", Caption));
        Action->setEnabled(Enabled);
        connect(Action, &QAction::triggered, this, [this, Command] { (this->*Command)(); });
    };
    Add("&Undo", FEditing.CanUndo(), &TEditControl::Undo);
    Add("&Redo", FEditing.CanRedo(), &TEditControl::Redo);
    Menu->addSeparator();
    Add("Cu&t", HasSelection, &TEditControl::Cut);
    QAction* CopyAction = Menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    CopyAction->setEnabled(HasSelection);
    connect(CopyAction, &QAction::triggered, this, [this] { Copy(); });
    Add("&Paste", !QApplication::clipboard()->text().isEmpty(), &TEditControl::Paste);
    Add("Delete", HasSelection, &TEditControl::DeleteSelection);
    Menu->addSeparator();
    Add("Select All", !Text().IsEmpty(), &TEditControl::SelectAll);
    return Menu;
}

void TEditControl::contextMenuEvent(QContextMenuEvent* Event)
{
    MakeContextMenu()->exec(Event->globalPos());
    Event->accept();
}
