// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fails a test that meets a modal window none of its steps expects, and closes that window.
#pragma once

// From now on, for the whole test program: a modal window (an error box, a dialog, a modal form)
// that appears while no answer of GuiDriver waits for one, and that no answer was handed, fails
// the running test with its text and is closed, so that a wrong behaviour fails in moments
// instead of stopping the run. Call once, after the toolkit is set up.
void WatchForUnexpectedModals();
