// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows in GUI tests: answers modal boxes and dialogs as a user would.

#pragma once

#include "Toolkit.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <ostream>

// Runs Answer on the next modal widget that appears (an error box, a file dialog, a modal form),
// from inside its modal loop. Answer is expected to close it.
void WhenModalAppears(std::function<void(QWidget* Modal)> Answer);

// Whether a test step expects this modal widget: an answer waits for the next one, or the widget
// was handed to an answer (which may leave it open on purpose).
bool ModalIsExpected(QWidget* Modal);
// Drops the answers still waiting, so that none of them answers a later test's modal.
void ForgetWaitingAnswers();

// What an error box showed; filled in by ExpectErrorBox once the box has been answered with OK.
struct TErrorBoxSeen {
    bool Shown = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int ButtonCount = 0;
    bool OkButton = false;
};

// Records the next modal message box and presses its OK button.
void ExpectErrorBox(TErrorBoxSeen& Seen);

class QFileDialog;

// Types a file name into the next modal file dialog and accepts it, or cancels it when FileName
// is empty. Look, when given, sees the dialog first; Then runs once it has been answered.
void AnswerFileDialog(const QString& FileName, std::function<void(QFileDialog*)> Look = {},
                      std::function<void()> Then = {});

// Types the text into the widget, one real key event per character, non-ASCII letters included.
void TypeText(QWidget* Widget, const QString& Text);

// Lets the toolkit handle what is queued (painting, posted events) for a moment.
void ProcessEvents(int Milliseconds = 20);

// What a program printed, one entry a line, and its exit status (-1 when it crashed or hung).
struct TProgramRun {
    int ExitCode = -1;
    QStringList Lines;
};

// Runs a program on the offscreen platform and waits for its end.
TProgramRun RunProgram(const QString& Path, const QStringList& Arguments);

// How GoogleTest shows a list of strings: each in double quotes, in braces, as UTF-8.
void PrintTo(const QStringList& Strings, std::ostream* Out);
