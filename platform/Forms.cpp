#include "Forms.h"

#include "Menus.h"
#include "QtConvert.h"
#include "Resources.h"
#include "Session.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

TApplication* Application = nullptr;

namespace {

QApplication* Toolkit = nullptr;

QIcon IconFromPng(const AnsiString& Bytes)
{
    QPixmap Picture;
    Picture.loadFromData(reinterpret_cast<const uchar*>(Bytes.c_str()), static_cast<uint>(Bytes.Length()), "PNG");
    return QIcon(Picture);
}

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

TForm::TForm(TComponent* AOwner) : TControl(AOwner, new TFormWindow(this)), FClient(new QWidget)
{
    Window()->setCentralWidget(FClient);
    Window()->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm()
{
    // The hide event of a visible form runs before its destruction (see FinalizePlatform): by now
    // the derived form and its handlers are gone.
    HideOnScreen();
    if (Application)
        Application->FormDestroyed(this);
}

QMainWindow* TForm::Window() const
{
    return static_cast<QMainWindow*>(Widget());
}

int TForm::ClientWidth() const { return FClient->width(); }
int TForm::ClientHeight() const { return FClient->height(); }

void TForm::SetClientHeight(int Height)
{
    FClientHeight = Height;
    FClient->setMinimumHeight(Height);
    if (FBorderStyle != bsSizeable)
        FClient->setMaximumHeight(Height);
}

AnsiString TForm::GetCaption() const
{
    return FromQString(Window()->windowTitle());
}

void TForm::SetCaption(const AnsiString& Text)
{
    Window()->setWindowTitle(ToQString(Text));
}

void TForm::Show()
{
    if (FVisible) {
        Window()->showNormal();
        Window()->raise();
        Window()->activateWindow();
        return;
    }
    if (!FShownBefore && FPosition == poScreenCenter)
        CenterOnScreen();
    FVisible = true;
    DispatchEvent(OnShow, this);  // the form is shown even when its handler fails
    Window()->show();
    Window()->raise();
    Window()->activateWindow();
    FShownBefore = true;
}

void TForm::Hide()
{
    if (!FVisible)
        return;
    FVisible = false;
    DispatchEvent(OnHide, this);
    if (Widget())
        Window()->hide();
}

void TForm::HideOnScreen()
{
    Window()->hide();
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
        FModalLoop->quit();
}

int TForm::ShowModal()
{
    if (FVisible)
        throw Exception("Cannot make a visible window modal");
    QEventLoop Loop;
    FModalLoop = &Loop;
    FModalResult = mrNone;
    Window()->setWindowModality(Qt::ApplicationModal);
    Show();
    if (FModalResult == mrNone && !Application->Terminated())
        Loop.exec();
    FModalLoop = nullptr;
    Hide();
    Window()->setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TForm::PressDefaultButton()
{
    for (int Index = 0; Index < ComponentCount(); ++Index) {
        auto* Button = dynamic_cast<TButton*>(Components(Index));
        if (Button && Button->Default()) {
            Button->Click();
            return;
        }
    }
}

void TForm::CenterOnScreen()
{
    const QScreen* Screen = Window()->screen() ? Window()->screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    Window()->adjustSize();
    const QRect Available = Screen->availableGeometry();
    const QSize Size = Window()->frameGeometry().size();
    Window()->move(Available.x() + (Available.width() - Size.width()) / 2,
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
        Window()->setMenuBar(Menu->MenuBar());
    }
    if (FClientWidth > 0 && FClientHeight > 0) {
        FClient->setMinimumSize(FClientWidth, FClientHeight);
        Window()->resize(Window()->sizeHint());
    }
    ApplyBorderStyle();
}

void TForm::ApplyBorderStyle()
{
    if (FBorderStyle == bsSizeable)
        return;
    if (FClientWidth > 0 && FClientHeight > 0)
        FClient->setFixedSize(FClientWidth, FClientHeight);
    Window()->layout()->setSizeConstraint(QLayout::SetFixedSize);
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
        Window()->setWindowIcon(QIcon(Blank));
    }
    Window()->setWindowFlags(Flags);
}

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize()
{
    if (HasResource("MAINICON.png"))
        QApplication::setWindowIcon(IconFromPng(FindResource("MAINICON.png")));
}

void TApplication::FormCreated(TForm* Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::FormDestroyed(TForm* Form)
{
    if (FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::exit(0);  // ends the message loop and any modal loop inside it
}

void TApplication::HandleException(const Exception& Failure)
{
    if (QWidget* Grabber = QWidget::mouseGrabber())
        Grabber->releaseMouse();
    ShowException(Failure);
}

AnsiString ErrorBoxText(const AnsiString& Message)
{
    const int Length = Message.Length();
    if (Length > 0 && Message.Byte(Length - 1) > '.')
        return Message + ".";
    return Message;
}

namespace {

// As on the standard Win32 message box, Ctrl+C copies the box as text: caption, message and button
// between dashed lines, so that a user can pass the message on.
void CopyOnCtrlC(QMessageBox& Box)
{
    auto* Copy = new QShortcut(QKeySequence::Copy, &Box);
    QObject::connect(Copy, &QShortcut::activated, &Box, [&Box] {
        const QString Line = QStringLiteral("---------------------------\n");
        QApplication::clipboard()->setText(Line + Box.windowTitle() + QLatin1Char('\n') + Line + Box.text() +
                                           QLatin1Char('\n') + Line + QStringLiteral("OK\n") + Line);
    });
}

}

void TApplication::ShowException(const Exception& Failure)
{
    QPointer<QWidget> ActiveWindow = QApplication::activeWindow();
    QPointer<QWidget> Focus = QApplication::focusWidget();
    QMessageBox Box(QMessageBox::Critical, ToQString(Title), ToQString(ErrorBoxText(Failure.Message)),
                    QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.setWindowModality(Qt::ApplicationModal);
    CopyOnCtrlC(Box);
    Box.exec();
    if (ActiveWindow)
        ActiveWindow->activateWindow();
    if (Focus)
        Focus->setFocus();
}

void InitializePlatform(int& argc, char** argv)
{
    Toolkit = new QApplication(argc, argv);
    Application = new TApplication;
    WatchSessionEnd();
}

void FinalizePlatform()
{
    StopWatchingSessionEnd();
    for (int Index = 0; Index < Application->ComponentCount(); ++Index)
        if (auto* Form = dynamic_cast<TForm*>(Application->Components(Index)))
            Form->HideOnScreen();
    // The forms go first, last created first, while the application can still show failures. A form
    // still visible is hidden as its destruction begins, which runs its hide event.
    while (Application->ComponentCount() > 0) {
        TComponent* Last = Application->Components(Application->ComponentCount() - 1);
        if (auto* Form = dynamic_cast<TForm*>(Last))
            Form->Hide();
        delete Last;
    }
    delete Application;
    Application = nullptr;
    delete Toolkit;
    Toolkit = nullptr;
}
