// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the program can be ended, run in the real program from inside its message loop: the
// loop ends at once and leaves the windows as they were, a modal window open at that moment ends
// with it, the document is gone before the first window is destroyed, and the status is 0.

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct TEndingCase {
    const char* Arguments;  // the ending, then what is open or happened before it comes
    bool Statistics;
    bool Modal;
    bool Failing = false;
};

QStringList ExpectedLines(const TEndingCase& Case)
{
    const QString Ending = QString::fromLatin1(Case.Arguments).section(QLatin1Char(' '), 0, 0);
    const QString Statistics = Case.Statistics ? QStringLiteral("shown") : QStringLiteral("hidden");
    QStringList Lines = {QStringLiteral("loop running")};
    if (Case.Statistics)
        Lines << QStringLiteral("statistics shown");
    if (Case.Failing)
        Lines << QStringLiteral("error box: Ansicht kaputt.");
    Lines << QStringLiteral("ending ") + Ending;
    if (Case.Modal)
        Lines << QStringLiteral("modal window ended");
    Lines << QStringLiteral("loop ended, statistics ") + Statistics
          << QStringLiteral("destroy DocData_TFp, document gone")
          << QStringLiteral("destroy AboutBox, document gone")
          << QStringLiteral("destroy Main_TFp, document gone");
    return Lines;
}

TEST(Ending, EveryWayOfEndingIsOrderlyAndEndsWithStatusZero)
{
    const TEndingCase Cases[] = {
        {"beenden", false, false},
        {"beenden stats", true, false},
        {"closebox", false, false},
        {"closebox stats", true, false},
        {"session", false, false},
        {"session stats", true, false},
        {"sigterm", false, false},
        {"sigterm stats", true, false},
        {"sigint stats", true, false},
        {"sighup", false, false},
        // A modal window cannot be passed by the menu or the main window's close box, but the end
        // of the session and the signals end its loop too.
        {"sigterm stats about", true, true},
        {"session about", false, true},
        {"sigint error", false, true},
        {"session stats error", true, true},
        {"sighup stats open", true, true},
        {"sigterm open", false, true},
        // A failure that left a handler inside the loop was shown, and the loop went on.
        {"beenden failing", false, false, true},
        {"sigterm stats failing about", true, true, true},
    };
    for (const TEndingCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments);
        const TProgramRun Run = RunProgram(QStringLiteral(ENDING_PROBE), QString::fromLatin1(Case.Arguments).split(QLatin1Char(' ')));
        EXPECT_EQ(Run.ExitCode, 0);
        EXPECT_EQ(Run.Lines.join(QLatin1Char('\n')).toStdString(),
                  ExpectedLines(Case).join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace
