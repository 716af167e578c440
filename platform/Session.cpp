// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the message loop when the desktop session ends or a stop signal comes.

#include "Session.h"

#include "Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal may arrive on any thread and in the middle of anything, so its handler only writes a
// byte here; the loop reads it and ends itself. The pipe stays open until the process ends.
int SignalPipe[2] = {-1, -1};

void NoteStopSignal(int)
{
    const int SavedErrno = errno;
    const char Note = 1;
    // When the pipe is full it already holds a note.
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Note, 1);
    errno = SavedErrno;
}

bool InstallStopSignalHandlers()
{
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction Action = {};
    Action.sa_handler = NoteStopSignal;
    Action.sa_flags = SA_RESTART;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : StopSignals)
        ::sigaction(Signal, &Action, nullptr);
    return true;
}

void TerminateApplication()
{
    DispatchCall([] { Application->Terminate(); });
}

// Reads the stop notes and the session manager's "die", which the toolkit turns into its quit
// event. Taking that event here ends the loop directly, where the toolkit would close every
// window one by one.
class TSessionEndWatcher : public QObject {
public:
    TSessionEndWatcher() : FStopNotes(SignalPipe[0], QSocketNotifier::Read)
    {
        connect(&FStopNotes, &QSocketNotifier::activated, this, [] { StopNoted(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Quit || Watched != QCoreApplication::instance())
            return false;
        TerminateApplication();
        return true;
    }

private:
    static void StopNoted()
    {
        char Notes[64];
        while (::read(SignalPipe[0], Notes, sizeof Notes) > 0) {
        }
        TerminateApplication();
    }

    QSocketNotifier FStopNotes;
};

TSessionEndWatcher* Watcher = nullptr;

}  // namespace

void WatchSessionEnd()
{
    // Without a pipe the signals keep their default action and end the process at once.
    if (!Watcher && InstallStopSignalHandlers())
        Watcher = new TSessionEndWatcher;
}

void StopWatchingSessionEnd()
{
    delete Watcher;
    Watcher = nullptr;
}
