// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers, inside the layer, the watch for the end of the session and for stop signals.

#pragma once

// The end of the desktop session, and a request to stop the process (SIGTERM, SIGINT, SIGHUP),
// end the message loop through Application->Terminate, together with any modal loop running
// inside it: no window is closed or hidden and nothing is asked. The exit processing then runs as
// after any other end, and the process ends with status 0.
void WatchSessionEnd();
// From here on a stop request is noted and ignored, so the exit processing runs to its end.
void StopWatchingSessionEnd();
