// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements menu items and the menu bar with the toolkit's actions and menus.

#include "Menus.h"

#include "Accessibility.h"
#include "Application.h"
#include "QtConvert.h"
#include "Toolkit.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

QAction* ActionOf(const TMenuItem* Item)
{
    return ToolkitObjectOf<QAction>(Item->ActionHandle());
}

QMenuBar* MenuBarOf(const TMainMenu* Menu)
{
    return ToolkitObjectOf<QMenuBar>(Menu->MenuBarHandle());
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(HandleOf(new QAction))
{
    QObject::connect(ActionOf(this), &QAction::triggered, [this] {
        // The toolkit toggles a check item on its own; the mark is the program's to set.
        ActionOf(this)->setChecked(FChecked);
        DispatchEvent(OnClick, this);
    });
}

TMenuItem::~TMenuItem()
{
    delete ToolkitObjectOf<QMenu>(FSubMenu);
    delete ActionOf(this);
}

void TMenuItem::SetCaption(const AnsiString& Text)
{
    FCaption = Text;
    const bool Separator = Text == "-";
    ActionOf(this)->setSeparator(Separator);
    ActionOf(this)->setText(Separator ? QString() : ToQString(Text));
}

void TMenuItem::SetChecked(const bool& Value)
{
    FChecked = Value;
    ActionOf(this)->setCheckable(true);
    ActionOf(this)->setChecked(Value);
}

void TMenuItem::Click()
{
    ActionOf(this)->trigger();
}

void TMenuItem::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Caption")
        Caption = Value.Text;
    else if (PropertyName == "Checked")
        Checked = Value.AsBoolean();
    else if (PropertyName == "Hint")
        FHint = Value.Text;
    else
        TComponent::SetProperty(PropertyName, Value);
}

void TMenuItem::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnClick")
        OnClick = Handler;
    else
        TComponent::SetEvent(EventName, Handler);
}

void TMenuItem::InsertChild(TComponent* Child)
{
    auto* Item = dynamic_cast<TMenuItem*>(Child);
    if (!Item) {
        TComponent::InsertChild(Child);
        return;
    }
    FItems.push_back(Item);
}

void TMenuItem::AddTo(TToolkitObject* Menu)
{
    QWidget* MenuWidget = ToolkitObjectOf<QWidget>(Menu);
    if (FItems.empty()) {
        MenuWidget->addAction(ActionOf(this));
        return;
    }
    auto* SubMenu = new QMenu(ToQString(FCaption));
    FSubMenu = HandleOf(SubMenu);
    if (!FHint.IsEmpty())
        SetAccessibleMenuName(SubMenu->menuAction(), ToQString(FHint));
    for (TMenuItem* Item : FItems)
        Item->AddTo(FSubMenu);
    MenuWidget->addAction(SubMenu->menuAction());
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FMenuBar(HandleOf(new QMenuBar))
{
    MenuBarOf(this)->setNativeMenuBar(false);
    // The form's window takes the menu bar over and deletes it with itself.
    QObject::connect(MenuBarOf(this), &QObject::destroyed, [this] { FMenuBar = nullptr; });
}

TMainMenu::~TMainMenu()
{
    // A form that failed to be built never handed the menu bar to its window.
    delete MenuBarOf(this);
}

void TMainMenu::InsertChild(TComponent* Child)
{
    auto* Item = dynamic_cast<TMenuItem*>(Child);
    if (!Item) {
        TComponent::InsertChild(Child);
        return;
    }
    FItems.push_back(Item);
}

void TMainMenu::Loaded()
{
    for (TMenuItem* Item : FItems)
        Item->AddTo(FMenuBar);
}
