// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that start-up and exit processing create and destroy the windows in order.

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The probe prints "hide (document alive)" while its WinMain still runs, so the plain "hide" lines
// also prove that exit processing hides the windows only after WinMain has cleared that flag.
TEST(Shell, ExitProcessingDestroysWindowsLastCreatedFirstAndHidesOnlyVisibleOnes)
{
    const TProgramRun Run = RunProgram(QStringLiteral(SHELL_PROBE), {});
    EXPECT_EQ(Run.ExitCode, 0);
    // Second was created but never shown, so it gets a destroy line and no hide line.
    const QStringList Expected = {
        QStringLiteral("show First"),
        QStringLiteral("show Third"),
        QStringLiteral("loop ended"),
        QStringLiteral("second made, third made"),
        QStringLiteral("hide Third"),
        QStringLiteral("destroy Third"),
        QStringLiteral("destroy Second"),
        QStringLiteral("hide First"),
        QStringLiteral("destroy First"),
    };
    EXPECT_EQ(Run.Lines, Expected) << Run.Lines.join(QLatin1Char('|')).toStdString();
}

// The probe throws after creating First and before Run, so First is never shown and its destroy
// line stands alone. The exception is caught inside WinMain, which is why the exit code is still
// 0.
TEST(Shell, FailureWhileCreatingAWindowShowsOneBoxAndEndsInOrder)
{
    const TProgramRun Run = RunProgram(QStringLiteral(SHELL_PROBE), {QStringLiteral("fail-second")});
    EXPECT_EQ(Run.ExitCode, 0);
    const QStringList Expected = {
        QStringLiteral("error box: Zweites Fenster kaputt."),
        QStringLiteral("second null, third null"),
        QStringLiteral("destroy First"),
    };
    EXPECT_EQ(Run.Lines, Expected) << Run.Lines.join(QLatin1Char('|')).toStdString();
}

}
