// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the layer up and takes it down around the entry point.

#include "Lifecycle.h"

#include "Accessibility.h"
#include "Forms.h"
#include "Session.h"

#include <QApplication>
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

}

void InitializePlatform(int& argc, char** argv)
{
    Toolkit = new QApplication(argc, argv);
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
