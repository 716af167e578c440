// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements forms built from their resources: their windows, showing, closing and modal runs.

#include "Forms.h"

#include "Menus.h"
#include "QtConvert.h"
#include "StdCtrls.h"
#include "Toolkit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

// The native window of a form: it hands closing and the Enter key to the form.
class TFormWindow : public QMainWindow {
public:
    explicit TFormWindow(TForm* Form) : FForm(Form) {}

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        Event->ignore();
        DispatchCall([this] { FForm->Close(); });
    }

    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            DispatchCall([this] { FForm->PressDefaultButton(); });
        else
            QMainWindow::keyPressEvent(Event);
    }

private:
    TForm* FForm;
};

}

QMainWindow* WindowOf(const TForm* Form)
{
    return ToolkitObjectOf<QMainWindow>(Form->Handle());
}

TForm::TForm(TComponent* AOwner)
    : TControl(AOwner, HandleOf(new TFormWindow(this))), FClient(HandleOf(new QWidget))
{
    WindowOf(this)->setCentralWidget(ClientWidgetOf(this));
    WindowOf(this)->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm()
{
    // The hide event of a visible form runs before its destruction (see FinalizePlatform): by now
    // the derived form and its handlers are gone.
    HideOnScreen();
    if (Application)
        Application->FormDestroyed(this);
}

int TForm::ClientWidth() const { return ClientWidgetOf(this)->width(); }
int TForm::ClientHeight() const { return ClientWidgetOf(this)->height(); }

void TForm::SetClientHeight(int Height)
{
    FClientHeight = Height;
    ClientWidgetOf(this)->setMinimumHeight(Height);
    if (FBorderStyle != bsSizeable)
        ClientWidgetOf(this)->setMaximumHeight(Height);
}

void TForm::FitClientWidthToControls()
{
    const QWidget* Client = ClientWidgetOf(this);
    int LeftMost = std::numeric_limits<int>::max();
    int RightMost = 0;
    for (const QWidget* Child : Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        LeftMost = std::min(LeftMost, Child->x());
        RightMost = std::max(RightMost, Child->x() + Child->width());
    }
    SetClientWidth(RightMost > FClientWidth ? RightMost + LeftMost : FClientWidth);
}

void TForm::SetClientWidth(int Width)
{
    if (Width == ClientWidth())
        return;
    ClientWidgetOf(this)->setMinimumWidth(Width);
    if (FBorderStyle != bsSizeable)
        ClientWidgetOf(this)->setMaximumWidth(Width);
    // The frame follows at once rather than at the next layout pass, so the window never shows
    // its labels cut off; resizing keeps the window's position.
    if (WindowOf(this)->layout())
        WindowOf(this)->layout()->activate();
}

AnsiString TForm::GetCaption() const
{
    return FromQString(WindowOf(this)->windowTitle());
}

void TForm::SetCaption(const AnsiString& Text)
{
    WindowOf(this)->setWindowTitle(ToQString(Text));
}

void TForm::Show()
{
    if (FVisible) {
        WindowOf(this)->showNormal();
        WindowOf(this)->raise();
        WindowOf(this)->activateWindow();
        return;
    }
    if (!FShownBefore && FPosition == poScreenCenter)
        CenterOnScreen();
    if (FBorderStyle == bsDialog)
        BelongToMainForm();
    FVisible = true;
    DispatchEvent(OnShow, this);  // the form is shown even when its handler fails
    WindowOf(this)->showNormal();  // a form hidden while minimised comes back restored
    WindowOf(this)->raise();
    WindowOf(this)->activateWindow();
    // As in a dialog, the default button has the focus on every showing, so Enter presses it even
    // when another control can take the focus.
    if (TButton* Button = DefaultButton())
        ToolkitObjectOf<QWidget>(Button->Handle())->setFocus();
    FShownBefore = true;
}

void TForm::Hide()
{
    if (!FVisible)
        return;
    FVisible = false;
    DispatchEvent(OnHide, this);
    if (Handle())
        WindowOf(this)->hide();
}

void TForm::HideOnScreen()
{
    WindowOf(this)->hide();
}

void TForm::Close()
{
    if (Modal())
        ModalResult = mrCancel;
    else if (Application && Application->MainForm() == this)
        Application->Terminate();  // the main window is not hidden: the loop ends
    else
        Hide();
}

void TForm::SetModalResult(const int& Result)
{
    FModalResult = Result;
    if (Result != mrNone && FModalLoop)
        ToolkitObjectOf<QEventLoop>(FModalLoop)->quit();
}

int TForm::ShowModal()
{
    if (FVisible)
        throw Exception("Cannot make a visible window modal");
    QEventLoop Loop;
    FModalLoop = HandleOf(&Loop);
    FModalResult = mrNone;
    WindowOf(this)->setWindowModality(Qt::ApplicationModal);
    Show();
    if (FModalResult == mrNone && !Application->Terminated())
        Loop.exec();
    FModalLoop = nullptr;
    Hide();
    WindowOf(this)->setWindowModality(Qt::NonModal);
    return FModalResult;
}

TButton* TForm::DefaultButton() const
{
    for (int Index = 0; Index < ComponentCount(); ++Index) {
        auto* Button = dynamic_cast<TButton*>(Components(Index));
        if (Button && Button->Default())
            return Button;
    }
    return nullptr;
}

void TForm::PressDefaultButton()
{
    if (TButton* Button = DefaultButton())
        Button->Click();
}

// A window with a dialog frame belongs to the main window: window managers keep it above that
// window and float it over it, instead of treating it as a window of its own.
void TForm::BelongToMainForm()
{
    const auto* Main = Application ? dynamic_cast<const TForm*>(Application->MainForm()) : nullptr;
    if (!Main || Main == this || !WindowOf(Main)->windowHandle())
        return;
    WindowOf(this)->winId();  // the native window, which carries the owner to the window manager
    WindowOf(this)->windowHandle()->setTransientParent(WindowOf(Main)->windowHandle());
}

void TForm::CenterOnScreen()
{
    const QScreen* Screen = WindowOf(this)->screen() ? WindowOf(this)->screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    WindowOf(this)->adjustSize();
    const QRect Available = Screen->availableGeometry();
    const QSize Size = WindowOf(this)->frameGeometry().size();
    WindowOf(this)->move(Available.x() + (Available.width() - Size.width()) / 2,
                   Available.y() + (Available.height() - Size.height()) / 2);
}

void TForm::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Caption")
        Caption = Value.Text;
    else if (PropertyName == "ClientWidth")
        FClientWidth = Value.AsInteger();
    else if (PropertyName == "ClientHeight")
        FClientHeight = Value.AsInteger();
    else if (PropertyName == "Menu")
        FMenuName = Value.Text;
    else if (PropertyName == "BorderStyle")
        FBorderStyle = Value.Text == "bsDialog" ? bsDialog : Value.Text == "bsSingle" ? bsSingle : bsSizeable;
    else if (PropertyName == "Position")
        FPosition = Value.Text == "poScreenCenter" ? poScreenCenter : poDesigned;
    else if (PropertyName == "Visible" && !Value.AsBoolean())
        return;  // forms are made hidden
    else
        TControl::SetProperty(PropertyName, Value);
}

void TForm::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnShow")
        OnShow = Handler;
    else if (EventName == "OnHide")
        OnHide = Handler;
    else
        TControl::SetEvent(EventName, Handler);
}

void TForm::Loaded()
{
    if (!FMenuName.IsEmpty()) {
        auto* Menu = dynamic_cast<TMainMenu*>(FindComponent(FMenuName));
        if (!Menu)
            throw Exception("Menu " + FMenuName + " not found in " + Name);
        WindowOf(this)->setMenuBar(MenuBarOf(Menu));
    }
    if (FClientWidth > 0 && FClientHeight > 0) {
        ClientWidgetOf(this)->setMinimumSize(FClientWidth, FClientHeight);
        WindowOf(this)->resize(WindowOf(this)->sizeHint());
    }
    ApplyBorderStyle();
}

void TForm::ApplyBorderStyle()
{
    if (FBorderStyle == bsSizeable)
        return;
    if (FClientWidth > 0 && FClientHeight > 0)
        ClientWidgetOf(this)->setFixedSize(FClientWidth, FClientHeight);
    WindowOf(this)->layout()->setSizeConstraint(QLayout::SetFixedSize);
    Qt::WindowFlags Flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FBorderStyle == bsSingle) {
        Flags |= Qt::WindowMinMaxButtonsHint;
    } else {
        Flags = (Flags & ~Qt::Window) | Qt::Dialog;
        // A dialog frame carries no icon; without an icon of its own the window would show the
        // application's.
        QPixmap Blank(16, 16);
        Blank.fill(Qt::transparent);
        WindowOf(this)->setWindowIcon(QIcon(Blank));
    }
    WindowOf(this)->setWindowFlags(Flags);
}
