// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible text interface of the edit control and the events it sends.

#include "EditAccessible.h"

#include "EditControl.h"
#include "QtConvert.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>

namespace {

// Offsets are characters, and each byte of the code page is one character of the toolkit's
// strings, so they are the control's byte offsets.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TEditAccessible(TEditControl* Control)
        : QAccessibleWidget(Control, QAccessible::EditableText), FControl(Control)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        State.editable = true;
        State.multiLine = true;
        State.selectableText = true;
        return State;
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return ToQString(FControl->Text());
        return QAccessibleWidget::text(Kind);
    }

    // The class has several bases, each at its own address in the object, and a void* carries no
    // type, so the cast to the very interface asked for must come before the conversion.
    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (Type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QString text(int Start, int End) const override
    {
        const auto [From, To] = Clipped(Start, End);
        return ToQString(FControl->Text().SubString(From, To - From));
    }
    int characterCount() const override { return FControl->Text().Length(); }
    int cursorPosition() const override { return FControl->Selection().Caret; }
    void setCursorPosition(int Position) override { FControl->Select(Position, Position); }

    int selectionCount() const override { return FControl->Selection().IsEmpty() ? 0 : 1; }
    // Index 0 is the one selection there is; with nothing selected it gives the caret's offset
    // twice. Other indexes give 0 and 0.
    void selection(int Index, int* Start, int* End) const override
    {
        const TSelection& Selected = FControl->Selection();
        *Start = Index == 0 ? Selected.Start() : 0;
        *End = Index == 0 ? Selected.End() : 0;
    }
    // The control holds a single selection, so adding one replaces it.
    void addSelection(int Start, int End) override { setSelection(0, Start, End); }
    void removeSelection(int) override
    {
        const int Caret = FControl->Selection().Caret;
        FControl->Select(Caret, Caret);
    }
    // Start becomes the anchor and End the caret; Select clamps both to the text and moves an
    // offset inside a CR LF to before it.
    void setSelection(int, int Start, int End) override { FControl->Select(Start, End); }

    QRect characterRect(int Offset) const override
    {
        const QPoint At = FControl->PointOf(std::clamp(Offset, 0, characterCount()));
        // The width is the distance to the next character's place. At the text's end that is 0,
        // and where the next offset is on a new line it can be negative, so at least 1 is
        // reported.
        const int Width = std::max(1, FControl->PointOf(std::min(Offset + 1, characterCount())).x() - At.x());
        return QRect(FControl->viewport()->mapToGlobal(At), QSize(Width, FControl->LineHeight()));
    }
    int offsetAtPoint(const QPoint& Point) const override
    {
        // OffsetAt clamps the row, so a point above or below the text gives an offset in the first
        // or last line.
        return FControl->OffsetAt(FControl->viewport()->mapFromGlobal(Point));
    }
    void scrollToSubstring(int Start, int End) override
    {
        // Select ends by scrolling its caret, here End, into view.
        FControl->Select(Start, End);
    }
    QString attributes(int Offset, int* Start, int* End) const override
    {
        *Start = 0;
        *End = characterCount();
        (void)Offset;
        return QString();
    }

    void deleteText(int Start, int End) override { replaceText(Start, End, QString()); }
    void insertText(int Offset, const QString& Text) override { replaceText(Offset, Offset, Text); }
    // Goes through the control's own Insert, so code page conversion, the capacity check, undo and
    // change events apply as for a paste. Insert comes last because the change handler it may run
    // can delete the control.
    void replaceText(int Start, int End, const QString& Text) override
    {
        const auto [From, To] = Clipped(Start, End);
        FControl->Select(From, To);
        FControl->Insert(Text);
    }

private:
    // A negative End means the text's end. End is settled first, as it bounds Start: with 10
    // characters, (4, -1) gives (4, 10) and (8, 5) gives (5, 5).
    std::pair<int, int> Clipped(int Start, int End) const
    {
        const int Length = characterCount();
        if (End < 0 || End > Length)
            End = Length;
        Start = std::clamp(Start, 0, End);
        return {Start, End};
    }

    TEditControl* FControl;
};

QAccessibleInterface* EditInterfaceFor(const QString&, QObject* Object)
{
    if (auto* Control = dynamic_cast<TEditControl*>(Object))
        return new TEditAccessible(Control);
    // Null leaves the object to the toolkit's other factories.
    return nullptr;
}

}  // namespace

void InstallEditAccessibility()
{
    // The static's initializer runs once, so later calls don't register the factory again.
    static const bool Installed = [] {
        QAccessible::installFactory(EditInterfaceFor);
        return true;
    }();
    (void)Installed;
}
