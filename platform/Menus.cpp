#include "Menus.h"

#include "QtConvert.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(new QAction)
{
    QObject::connect(FAction, &QAction::triggered, [this] {
        // The toolkit toggles a check item on its own; the mark is the program's to set.
        FAction->setChecked(FChecked);
        DispatchEvent(OnClick, this);
    });
}

TMenuItem::~TMenuItem()
{
    delete FSubMenu;
    delete FAction;
}

void TMenuItem::SetCaption(const AnsiString& Text)
{
    FCaption = Text;
    const bool Separator = Text == "-";
    FAction->setSeparator(Separator);
    FAction->setText(Separator ? QString() : ToQString(Text));
}

void TMenuItem::SetChecked(const bool& Value)
{
    FChecked = Value;
    FAction->setCheckable(true);
    FAction->setChecked(Value);
}

void TMenuItem::Click()
{
    FAction->trigger();
}

void TMenuItem::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Caption")
        Caption = Value.Text;
    else if (PropertyName == "Checked")
        Checked = Value.AsBoolean();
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

void TMenuItem::AddTo(QWidget* Menu)
{
    if (FItems.empty()) {
        Menu->addAction(FAction);
        return;
    }
    FSubMenu = new QMenu(ToQString(FCaption));
    for (TMenuItem* Item : FItems)
        Item->AddTo(FSubMenu);
    Menu->addAction(FSubMenu->menuAction());
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FMenuBar(new QMenuBar)
{
    // The menu bar lives as long as the form's window, which deletes it.
    FMenuBar->setNativeMenuBar(false);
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
