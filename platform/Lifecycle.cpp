// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the layer up and takes it down around the entry point.

#include "Lifecycle.h"

#include "Accessibility.h"
#include "Forms.h"
#include "Session.h"

#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QApplication* Toolkit = nullptr;

// The toolkit's texts in the user's language, as the system's other programs show them: the file
// dialogs' buttons and labels and the edit control's context menu, wherever the toolkit has a
// translation for the locale. The program's own texts are not translated.
void LoadToolkitTranslations()
{
    auto* Translation = new QTranslator(Toolkit);
    const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (Translation->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), Folder))
        QApplication::installTranslator(Translation);
    else
        delete Translation;
}

// On X11 the toolkit hands a window's pixels to the server in shared memory, and before it draws
// again into a part the server may not have read yet, it waits for the server: a round trip.
// Typing draws the caret's line and the counts window's labels again at every key, so every key
// waited twice. Sent through the connection, a line's pixels cost a copy and no wait; a window
// drawn whole costs a little more that way (a page key about a third of a millisecond). The
// setting is read once, when the toolkit connects; programs started later get the user's
// environment as it was.
constexpr char NoSharedImages[] = "QT_XCB_NO_MITSHM";

void CreateToolkit(int& argc, char** argv)
{
    const bool UserSetting = qEnvironmentVariableIsSet(NoSharedImages);
    if (!UserSetting)
        qputenv(NoSharedImages, QByteArrayLiteral("1"));
    Toolkit = new QApplication(argc, argv);
    if (!UserSetting)
        qunsetenv(NoSharedImages);
}

}

void InitializePlatform(int& argc, char** argv)
{
    CreateToolkit(argc, argv);
    LoadToolkitTranslations();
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
