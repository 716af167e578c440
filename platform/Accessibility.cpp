// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of labels, pictures and dialog windows, and the factory that hands them out.
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Tells Qt's accessibility layer how labels, pictures, main windows and named menu bar items
// present themselves. InstallAccessibility registers InterfaceFor, which Qt then calls with an
// object, and which picks the interface by the object's type and returns null for the rest. The
// interfaces copy no state: captions, link state, window type and menu visibility are read from
// the widget or action at each query, so changes need no new interface. A menu's name travels as a
// dynamic property on its action, written by SetAccessibleMenuName and read by both the factory
// and the menu item's interface.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TLabelAccessible(TAccessibleLabelWidget* Label) : QAccessibleWidget(Label), FLabel(Label) {}

    QAccessible::Role role() const override { return FLabel->IsLink() ? QAccessible::Link : QAccessible::StaticText; }

    QString text(QAccessible::Text Kind) const override
    {
        // A link's caption is where it leads, so its description names the address too.
        if (Kind == QAccessible::Name || (Kind == QAccessible::Description && FLabel->IsLink()))
            return FLabel->Caption();
        return QAccessibleWidget::text(Kind);
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        // The text interface is a second base class at an address of its own, so the cast has to
        // happen before the pointer becomes void*; returning plain this would hand out the wrong
        // base.
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QStringList actionNames() const override
    {
        QStringList Names = QAccessibleWidget::actionNames();
        // Press comes first, ahead of the widget's general actions, and only for a link; doAction
        // tests IsLink again because the label may have changed since the names were read.
        if (FLabel->IsLink())
            Names.prepend(pressAction());
        return Names;
    }

    void doAction(const QString& Name) override
    {
        if (Name == pressAction() && FLabel->IsLink())
            FLabel->Activate();
        else
            QAccessibleWidget::doAction(Name);
    }

    // The text as a whole: read only, no caret, no selection.
    QString text(int Start, int End) const override { return FLabel->Caption().mid(Start, End - Start); }
    // Counts UTF-16 units, the same units by which text(Start, End) cuts, so the range from 0 to
    // this count gives the whole caption.
    int characterCount() const override { return static_cast<int>(FLabel->Caption().size()); }
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override
    {
        *Start = *End = 0;
        return QString();
    }

private:
    // Borrowed: the same widget the base class refers to, kept under its own type to reach
    // Caption, IsLink and Activate.
    TAccessibleLabelWidget* FLabel;
};

// A form's window is a main window of the toolkit; one with a dialog frame (which it may get after
// its interface was made) is a dialog to the user.
class TFormWindowAccessible : public QAccessibleWidget {
public:
    explicit TFormWindowAccessible(QMainWindow* Window) : QAccessibleWidget(Window, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        // windowType() leaves out the hint flags, so a dialog with extra title bar buttons still
        // compares equal to Qt::Dialog.
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

// The presence of this property, not its value, makes the factory choose TNamedMenuAccessible;
// even an empty name counts as set.
const char* const MenuNameProperty = "AccessibleMenuName";

// The item of a menu bar that opens a menu, as the toolkit's own item is but with a name of its
// own: the menu bar is its parent, the menu its one child; pressing it opens or closes the menu.
class TNamedMenuAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TNamedMenuAccessible(QAction* Action, QMenuBar* Bar) : FAction(Action), FBar(Bar) {}

    // The other methods use both pointers without testing them, so they may be called only while
    // this holds.
    bool isValid() const override { return FAction && FBar; }
    QObject* object() const override { return FAction; }
    QWindow* window() const override { return FBar->window()->windowHandle(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar); }
    int childCount() const override { return FAction->menu() ? 1 : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        return Index == 0 && FAction->menu() ? QAccessible::queryAccessibleInterface(FAction->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return Child && Child->object() == FAction->menu() ? 0 : -1;
    }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name ? FAction->property(MenuNameProperty).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // The geometry is relative to the menu bar, while Qt expects screen coordinates: an item
        // at (40, 0) in a bar whose corner is at (100, 200) is reported at (140, 200), its size
        // unchanged.
        const QRect Item = FBar->actionGeometry(FAction);
        return QRect(FBar->mapToGlobal(Item.topLeft()), Item.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.focusable = true;
        State.hasPopup = true;
        State.disabled = !FAction->isEnabled();
        State.focused = FBar->activeAction() == FAction;
        State.expanded = FAction->menu() && FAction->menu()->isVisible();
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString&) override
    {
        // Both action names lead here and the name is not looked at; whether the menu is visible
        // now decides between closing and opening.
        if (FAction->menu() && FAction->menu()->isVisible())
            FAction->menu()->hide();
        else
            FBar->setActiveAction(FAction);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Neither object is owned; a QPointer turns null when its object is deleted, which isValid
    // then reports.
    QPointer<QAction> FAction;
    QPointer<QMenuBar> FBar;
};

QMenuBar* MenuBarOfAction(QAction* Action)
{
    // An action can also sit in toolbars or menus, so its owners are searched for the first menu
    // bar.
    for (QObject* Owner : Action->associatedObjects())
        if (auto* Bar = qobject_cast<QMenuBar*>(Owner))
            return Bar;
    return nullptr;
}

// The class name is ignored and the object's real type decides. Qt takes over the interface
// returned here.
QAccessibleInterface* InterfaceFor(const QString&, QObject* Object)
{
    if (auto* Action = qobject_cast<QAction*>(Object); Action && Action->property(MenuNameProperty).isValid())
        if (QMenuBar* Bar = MenuBarOfAction(Action))
            return new TNamedMenuAccessible(Action, Bar);
    if (auto* Label = dynamic_cast<TAccessibleLabelWidget*>(Object))
        return new TLabelAccessible(Label);
    if (auto* Picture = dynamic_cast<TAccessiblePictureWidget*>(Object))
        return new QAccessibleWidget(Picture, QAccessible::Graphic);
    if (auto* Window = qobject_cast<QMainWindow*>(Object))
        return new TFormWindowAccessible(Window);
    // Null leaves the object to Qt's other factories and its built-in interfaces.
    return nullptr;
}

}  // namespace

void TAccessibleLabelWidget::CaptionChanged(const QString& Previous)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent NameChange(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&NameChange);
    // Reported at position 0 as the whole old caption replaced by the whole new one, so Caption()
    // must already return the new text when this method is called.
    QAccessibleTextUpdateEvent TextChange(this, 0, Previous, Caption());
    QAccessible::updateAccessibility(&TextChange);
}

// Set the name before Qt first asks for the item, since Qt keeps the interface it has once made
// for an object.
void SetAccessibleMenuName(QAction* Action, const QString& Name)
{
    Action->setProperty(MenuNameProperty, Name);
}

void InstallAccessibility()
{
    QAccessible::installFactory(InterfaceFor);
}
