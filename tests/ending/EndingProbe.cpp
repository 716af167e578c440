// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, ended from inside its message loop in one of the ways a desktop ends a
// program, while the statistics window and a modal window are in a given state. It prints what it
// sees, one line per event, for the ending tests.
//
// Arguments: ENDING [stats] [failing] [about|error|open]
//   ENDING: beenden (the menu item), closebox (the main window's close box), session (the session
//   manager's "die", as the toolkit delivers it), sigterm, sigint, sighup.
//   failing: before the ending, a key is typed while a view that fails in UpdateView is attached.

#include "About_U.h"
#include "GuiDriver.h"
#include "Main_U.h"
#include "Mydocument.h"
#include "doc_data_U.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

void Log(const std::string& Line)
{
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}

// Notes, as each window goes, whether the document is gone by then.
void WatchDestruction(TForm* Form)
{
    const std::string Name = Form->Name.c_str();
    QObject::connect(WindowOf(Form), &QObject::destroyed, [Name] {
        Log("destroy " + Name + (Document_TMDp ? ", document alive" : ", document gone"));
    });
}

class TFailingView : public TView {
public:
    TFailingView() : TView(nullptr) {}
    void UpdateView(TDocument*) override
    {
        if (Armed)
            throw Exception("Ansicht kaputt");
    }

    bool Armed = false;  // attaching updates the view at once
};

// A failure that leaves the edit control's change handler inside the loop: the loop must go on.
void TypeIntoAFailingView()
{
    auto* Failing = new TFailingView;
    Document_TMDp->AttachView(Failing);
    Failing->Armed = true;
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    QTest::keyClick(WidgetOf(Main_TFp->Content_TMp), 'a');
    Log("error box: " + Seen.Text.toStdString());
    Document_TMDp->DetachView(Failing);
    delete Failing;
}

void End(const QString& Ending)
{
    Log("ending " + Ending.toStdString());
    if (Ending == QLatin1String("beenden")) {
        Main_TFp->Beenden1->Click();
    } else if (Ending == QLatin1String("closebox")) {
        WindowOf(Main_TFp)->close();
    } else if (Ending == QLatin1String("session")) {
        QEvent Die(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &Die);
    } else {
        const int Signal = Ending == QLatin1String("sigterm") ? SIGTERM
                           : Ending == QLatin1String("sigint") ? SIGINT
                                                                : SIGHUP;
        ::kill(::getpid(), Signal);
    }
}

// Opens the modal window named in the arguments, if any; it returns once the ending has closed it.
void OpenModal(const QStringList& Arguments)
{
    if (Arguments.contains(QLatin1String("about")))
        Main_TFp->About1->Click();
    else if (Arguments.contains(QLatin1String("error")))
        Application->ShowException(Exception("Kaputt"));
    else if (Arguments.contains(QLatin1String("open")))
        Main_TFp->ffnen1->Click();
    else
        return;
    Log("modal window ended");
}

void RunScenario()
{
    const QStringList Arguments = QCoreApplication::arguments();
    const QString Ending = Arguments.value(1);
    Log("loop running");
    // The loop's end must leave the windows as they were: nothing is closed or hidden by it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        Log(std::string("loop ended, statistics ") + (DocData_TFp->Visible() ? "shown" : "hidden"));
    });
    WatchDestruction(Main_TFp);
    WatchDestruction(AboutBox);
    WatchDestruction(DocData_TFp);
    if (Arguments.contains(QLatin1String("stats"))) {
        Main_TFp->DokumentEigenschaften1->Click();
        Log(DocData_TFp->Visible() ? "statistics shown" : "statistics hidden");
    }
    if (Arguments.contains(QLatin1String("failing")))
        TypeIntoAFailingView();
    // The ending comes while the modal window, if any, runs its own loop.
    QTimer::singleShot(100, [Ending] { End(Ending); });
    OpenModal(Arguments);
}

void StartScenarioWithTheLoop()
{
    QTimer::singleShot(0, RunScenario);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartScenarioWithTheLoop)
