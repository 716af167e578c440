// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the layer up and takes it down around the entry point, and shows the error box.

#include "Lifecycle.h"

#include "Accessibility.h"
#include "Forms.h"
#include "QtConvert.h"
#include "Session.h"

#include <QApplication>
#include <QClipboard>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTranslator>

namespace {

QApplication* Toolkit = nullptr;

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

namespace {

// The toolkit's own texts (the buttons and labels of the file dialogs) in the user's language, as
// the system's other programs show them. The program's own texts are not translated.
void LoadToolkitTranslation()
{
    auto* Translation = new QTranslator(Toolkit);
    if (Translation->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(Translation);
}

}

void InitializePlatform(int& argc, char** argv)
{
    Toolkit = new QApplication(argc, argv);
    LoadToolkitTranslation();
    InstallAccessibility();
    Application = new TApplication;
    WatchSessionEnd();
}

void DestroyForms()
{
    while (Application->ComponentCount() > 0) {
        TComponent* Last = Application->Components(Application->ComponentCount() - 1);
        if (auto* Form = dynamic_cast<TForm*>(Last))
            Form->Hide();
        delete Last;
    }
}

void FinalizePlatform()
{
    StopWatchingSessionEnd();
    for (int Index = 0; Index < Application->ComponentCount(); ++Index)
        if (auto* Form = dynamic_cast<TForm*>(Application->Components(Index)))
            Form->HideOnScreen();
    // The forms go first, while the application can still show failures.
    DestroyForms();
    delete Application;
    Application = nullptr;
    delete Toolkit;
    Toolkit = nullptr;
}
