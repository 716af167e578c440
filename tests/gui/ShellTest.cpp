#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

struct TProbeRun {
    int ExitCode = -1;
    QStringList Lines;
};

TProbeRun RunProbe(const QString& Scenario)
{
    QProcess Probe;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(QStringLiteral("PROBE"), Scenario);
    Probe.setProcessEnvironment(Environment);
    Probe.start(QStringLiteral(SHELL_PROBE), {});
    Probe.waitForFinished(30000);
    TProbeRun Run;
    Run.ExitCode = Probe.exitStatus() == QProcess::NormalExit ? Probe.exitCode() : -1;
    Run.Lines = QString::fromUtf8(Probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return Run;
}

TEST(Shell, ExitProcessingDestroysWindowsLastCreatedFirstAndHidesOnlyVisibleOnes)
{
    const TProbeRun Run = RunProbe(QStringLiteral("normal"));
    EXPECT_EQ(Run.ExitCode, 0);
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

TEST(Shell, FailureWhileCreatingAWindowShowsOneBoxAndEndsInOrder)
{
    const TProbeRun Run = RunProbe(QStringLiteral("fail-second"));
    EXPECT_EQ(Run.ExitCode, 0);
    const QStringList Expected = {
        QStringLiteral("error box: Zweites Fenster kaputt."),
        QStringLiteral("second null, third null"),
        QStringLiteral("destroy First"),
    };
    EXPECT_EQ(Run.Lines, Expected) << Run.Lines.join(QLatin1Char('|')).toStdString();
}

}
