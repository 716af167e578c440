// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The watch for unexpected modal windows: a timer that runs inside every modal loop.
#include "ModalWatcher.h"

#include "GuiDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// What a modal window says: its title, and a box's text.
std::string Described(QWidget* Modal)
{
    QString Text = QStringLiteral("\"") + Modal->windowTitle() + QStringLiteral("\"");
    if (auto* Box = qobject_cast<QMessageBox*>(Modal))
        Text += QStringLiteral(": \"") + Box->text() + QStringLiteral("\"");
    return Text.toStdString();
}

void CloseUnexpectedModal()
{
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal || !Modal->isVisible() || ModalIsExpected(Modal))
        return;
    ADD_FAILURE() << "A modal window that no step of the test expects appeared and was closed: " << Described(Modal);
    if (auto* Dialog = qobject_cast<QDialog*>(Modal))
        Dialog->reject();
    else
        Modal->close();
}

// An answer left waiting by one test must not answer the next test's modal.
class TForgetAnswersAtTestEnd : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { ForgetWaitingAnswers(); }
};

}  // namespace

void WatchForUnexpectedModals()
{
    auto* Watch = new QTimer(QCoreApplication::instance());
    Watch->setInterval(100);
    QObject::connect(Watch, &QTimer::timeout, CloseUnexpectedModal);
    Watch->start();
    testing::UnitTest::GetInstance()->listeners().Append(new TForgetAnswersAtTestEnd);
}
