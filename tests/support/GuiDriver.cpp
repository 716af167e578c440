// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows as a user would: answers boxes and dialogs, types, runs probes.

#include "GuiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The QPointers turn null when a timer is destroyed elsewhere, so stale entries can be recognised
// and dropped.
QList<QPointer<QTimer>> WaitingAnswers;  // each polls for the modal its answer is for
// Keeps a modal expected after its answer has left the waiting list; a destroyed modal turns null,
// so a later widget at the same address does not match.
QList<QPointer<QWidget>> AnsweredModals;

}  // namespace

void WhenModalAppears(std::function<void(QWidget* Modal)> Answer)
{
    auto* Poll = new QTimer(QCoreApplication::instance());  // goes with the toolkit if nothing appears
    Poll->setInterval(5);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Answer] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible())
            return;
        // The timer stops before Answer runs, because an answer may process events and a further
        // tick would answer twice. It is still emitting its signal here, hence deleteLater.
        Poll->stop();
        Poll->deleteLater();
        WaitingAnswers.removeAll(Poll);
        AnsweredModals.removeAll(nullptr);
        // Entered before Answer runs, so that ModalIsExpected holds during the answer and for as
        // long as the modal exists.
        AnsweredModals.append(Modal);
        Answer(Modal);
    });
    WaitingAnswers.append(Poll);
    Poll->start();
}

bool ModalIsExpected(QWidget* Modal)
{
    WaitingAnswers.removeAll(nullptr);
    return !WaitingAnswers.isEmpty() || AnsweredModals.contains(Modal);
}

void ForgetWaitingAnswers()
{
    for (QTimer* Poll : WaitingAnswers)
        if (Poll) {
            Poll->stop();
            Poll->deleteLater();
        }
    WaitingAnswers.clear();
}

void ExpectErrorBox(TErrorBoxSeen& Seen)
{
    // Seen is captured by reference and must outlive the wait. If another kind of modal comes up,
    // it is closed and Shown stays false.
    WhenModalAppears([&Seen](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        if (!Box) {
            Modal->close();
            return;
        }
        Seen.Shown = true;
        Seen.Title = Box->windowTitle();
        Seen.Text = Box->text();
        Seen.Icon = Box->icon();
        Seen.ButtonCount = static_cast<int>(Box->buttons().size());
        // Everything is copied before the click, which ends the box's modal loop.
        QAbstractButton* Ok = Box->button(QMessageBox::Ok);
        Seen.OkButton = Ok != nullptr;
        if (Ok)
            Ok->click();
        else
            Box->close();
    });
}

void AnswerFileDialog(const QString& FileName, std::function<void(QFileDialog*)> Look, std::function<void()> Then)
{
    WhenModalAppears([FileName, Look, Then](QWidget* Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        if (!Dialog) {
            Modal->close();
            return;
        }
        if (Look)
            Look(Dialog);
        if (FileName.isEmpty()) {
            Dialog->reject();
        } else {
            // This is the object name of the line edit in Qt's own file dialog; a native dialog
            // offers no such child.
            auto* NameEdit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            NameEdit->setText(FileName);
            QTest::keyClick(NameEdit, Qt::Key_Return);
        }
        // Runs still inside the timer's callback, before the dialog's exec returns to its caller.
        if (Then)
            Then();
    });
}

void ProcessEvents(int Milliseconds)
{
    QTest::qWait(Milliseconds);
}

void TypeText(QWidget* Widget, const QString& Text)
{
    for (const QChar Character : Text) {
        const QString One(Character);
        // Printable ASCII such as "a" maps to a key; "Ä" (U+00C4) does not, so it is sent as an
        // unknown key carrying the text.
        if (Character.unicode() < 0x80 && Character.isPrint())
            QTest::keyClick(Widget, Character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, One, Qt::NoModifier);
    }
}

TProgramRun RunProgram(const QString& Path, const QStringList& Arguments)
{
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(Environment);
    Program.start(Path, Arguments);
    Program.waitForFinished(60000);
    TProgramRun Run;
    Run.ExitCode = Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1;
    // Output "a\nb\n" gives two entries: the empty part after the last newline is dropped, and so
    // are blank lines.
    Run.Lines = QString::fromUtf8(Program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return Run;
}

void PrintTo(const QStringList& Strings, std::ostream* Out)
{
    *Out << '{';
    for (qsizetype Index = 0; Index < Strings.size(); ++Index)
        *Out << (Index ? ", \"" : "\"") << Strings[Index].toStdString() << '"';
    *Out << '}';
}
