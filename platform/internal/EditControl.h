// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the layer only: the multi-line edit control, drawn from the text's chunks.

#pragma once

#include "TextEditing.h"
#include "TextLines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRawFont>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;

// A multi-line edit control for ANSI text. It draws the text straight from its chunks, one byte
// one glyph, and only what is on the screen: the visible lines, and of each only the visible
// columns. Positions are byte offsets; x positions are whole pixels counted in 64 bits from the
// start of a line, so the far end of a line of any length is drawn where it belongs. No line is
// wrapped. Every line end is kept as it is; Enter inserts CR LF.
class TEditControl : public QAbstractScrollArea {
public:
    explicit TEditControl(QWidget* Parent = nullptr);
    ~TEditControl() override;

    const AnsiString& Text() const { return FEditing.Text(); }
    // A new text, with the caret at its start and nothing to undo; no change is reported.
    void SetText(const AnsiString& Text);
    const TSelection& Selection() const { return FEditing.Selection(); }
    // Sets the selection, each end moved out of a CR LF, and scrolls the caret into view.
    void Select(int Anchor, int Caret);

    // Runs once at the end of each action of the user that changed the text. It may delete the
    // control.
    std::function<void()> OnChange;

    // The most bytes the text may take in UTF-8. An edit that would make it take more is refused
    // whole, leaving no step to undo, and OnRefused runs at the end of the action, before
    // OnChange reports what the action did change.
    size_t Capacity() const { return FCapacity; }
    void SetCapacity(size_t Utf8Bytes) { FCapacity = Utf8Bytes; }
    size_t Utf8Length() const { return FEditing.Utf8Length(); }
    std::function<void()> OnRefused;

    void Undo();
    void Redo();
    void Cut();
    void Copy() const;
    void Paste();
    // Puts Text in place of the selection, as a paste does.
    void Insert(const QString& Text);
    void DeleteSelection();
    void SelectAll();

    // Where things are in the viewport, for the input method, accessibility and tests.
    int FirstVisibleLine() const;
    int64_t HorizontalOffset() const;
    int LineHeight() const { return FLineHeight; }
    // The top left corner of the character at Offset in the viewport's coordinates.
    QPoint PointOf(int Offset) const;
    int OffsetAt(const QPoint& Point) const;
    const TTextLines& Lines() const { return FLines; }
    // Whether the caret is drawn now (it blinks while the control has the focus).
    bool CaretShown() const { return FCaretShown; }

protected:
    bool event(QEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    // One action of the user: the change is reported once, when the outermost one ends.
    class TUserAction {
    public:
        explicit TUserAction(TEditControl& Control) : FControl(Control) { ++FControl.FActionDepth; }
        TUserAction(const TUserAction&) = delete;
        TUserAction& operator=(const TUserAction&) = delete;
        ~TUserAction();

    private:
        TEditControl& FControl;
    };

    bool RunCommand(const QKeyEvent& Event);
    void Move(int Caret, bool Extend);
    void MoveVertically(int Lines, bool Extend);
    // Undoes or redoes a step, when there is one.
    void TakeStep(bool (TTextEditing::*Possible)() const, TTextChange (TTextEditing::*Step)());
    // Has the lines follow a change of the text and draws again those it moved.
    void LinesChanged(const TTextChange& Change);
    void ReplaceSelection(const AnsiString& Inserted, TEditKind Kind);
    void Replace(int From, int To, const AnsiString& Inserted, TEditKind Kind);
    void TextChanged();
    void SelectionChanged();
    // Draws the lines First to Last again, from Left in the viewport to its right edge.
    void UpdateLines(int First, int Last, int Left = 0);
    int ChangedFrom(int Offset) const;
    void OfferPrimarySelection() const;
    void PasteAt(int Offset, const QString& Text);
    void MeasureFont();
    void UpdateScrollBars();
    void EnsureCaretVisible();
    void RestartBlinking();
    int VisibleLines() const;
    int64_t CaretX() const;
    void PaintLine(class QPainter& Painter, int Line, int Top, int DrawnLeft) const;
    QMenu* MakeContextMenu();

    TTextEditing FEditing;
    TSelection FSelectionShown;  // as the viewport shows it
    TTextLines FLines;
    std::shared_ptr<const TLineWidthsSummary> FWidths;  // of the font, kept with the text's chunks
    QRawFont FRawFont;
    std::array<quint32, 256> FGlyphs{};
    std::array<QString, 256> FMnemonics;  // the name shown for each control character
    int FLineHeight = 1;
    int FAscent = 1;
    int FCharWidth = 1;
    int FOverhang = 0;  // the most pixels a glyph's ink reaches left of where it is placed
    int FRightOverhang = 0;  // and right of where the next glyph is placed
    int64_t FHorizontalScale = 1;  // pixels a step of the horizontal scroll bar stands for
    int64_t FWantedX = -1;         // the x that moves up and down keep to
    QString FPreedit;              // what an input method composes at the caret
    QBasicTimer FBlink;
    QBasicTimer FDragScroll;  // scrolls on while a drag selects beyond the viewport
    QPoint FDragPoint;
    bool FCaretShown = false;
    bool FSelectingWithMouse = false;
    size_t FCapacity = SIZE_MAX;
    int FActionDepth = 0;
    bool FEdited = false;
    bool FRefused = false;
};
