// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the application object, its message loop and error box, and the dispatch into it.

#include "Application.h"

#include "QtConvert.h"
#include "Resources.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <new>

TApplication* Application = nullptr;

void DispatchCall(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const Exception& Failure) {
        Application->HandleException(Failure);
    } catch (const std::bad_alloc&) {
        // This clause must stand before std::exception, the base of bad_alloc, which would
        // otherwise catch it.
        Application->HandleException(EOutOfMemory());
    } catch (const std::exception& Failure) {
        Application->HandleException(Exception(Failure.what()));
    } catch (...) {
        // Something that is no exception object carries no message, so the box appears with an
        // empty text.
        Application->HandleException(Exception(""));
    }
}

void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender)
{
    // An event without a handler is skipped; calling an empty std::function would throw and bring
    // up the error box.
    if (Handler)
        DispatchCall([&] { Handler(Sender); });
}

namespace {

QPixmap PixmapFromPng(const AnsiString& Bytes)
{
    QPixmap Picture;
    Picture.loadFromData(reinterpret_cast<const uchar*>(Bytes.c_str()), static_cast<uint>(Bytes.Length()), "PNG");
    return Picture;
}

// MAINICON.png and the larger sizes of the same picture that the program has beside it
// (MAINICON-256.png and the like), each for its own size.
QIcon ProgramIcon()
{
    QIcon Icon(PixmapFromPng(FindResource("MAINICON.png")));
    for (int Index = 0; Index < ResourceCount(); ++Index) {
        const QString Name = ToQString(ResourceName(Index));
        if (Name.startsWith(QLatin1String("MAINICON-")) && Name.endsWith(QLatin1String(".png")))
            Icon.addPixmap(PixmapFromPng(FindResource(ResourceName(Index))));
    }
    return Icon;
}

}

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize()
{
    if (HasResource("MAINICON.png"))
        QApplication::setWindowIcon(ProgramIcon());
}

void TApplication::FormCreated(TApplicationForm* Form)
{
    // Later forms change nothing while a main form exists. Once FormDestroyed() has cleared it,
    // the next form created takes its place.
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::FormDestroyed(TApplicationForm* Form)
{
    if (FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    // Showing the main form can already lead to Terminate(). An exit asked for before the loop
    // runs has no effect on it, so the flag keeps the loop from starting.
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
    // A widget that failed while it held the mouse would go on receiving the clicks meant for the
    // error box.
    if (QWidget* Grabber = QWidget::mouseGrabber())
        Grabber->releaseMouse();
    ShowException(Failure);
}

AnsiString ErrorBoxText(const AnsiString& Message)
{
    const int Length = Message.Length();
    // Byte() is unsigned, so accented letters above 127 count as greater too. "Disk full" ends in
    // 108, above the 46 of '.', and gets a stop; "Done." and "Failed!" (33) stay as they are,
    // while "Retry?" (63) becomes "Retry?.".
    if (Length > 0 && Message.Byte(Length - 1) > '.')
        return Message + ".";
    return Message;
}

namespace {

// As on the standard Win32 message box, Ctrl+C copies the box as text: caption, message and button
// between dashed lines, so that a user can pass the message on.
void CopyOnCtrlC(QMessageBox& Box)
{
    // The box is the shortcut's parent, so the shortcut goes with it and the captured reference
    // does not outlive the box.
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
    // A file name in the message is shown as the file dialog shows it.
    const std::string Shown = Failure.ShownInUtf8(ErrorBoxText(Failure.Message));
    QMessageBox Box(QMessageBox::Critical, ToQString(Title),
                    QString::fromUtf8(Shown.data(), static_cast<qsizetype>(Shown.size())), QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.setWindowModality(Qt::ApplicationModal);
    CopyOnCtrlC(Box);
    Box.exec();
    if (ActiveWindow)
        ActiveWindow->activateWindow();
    if (Focus)
        Focus->setFocus();
}
