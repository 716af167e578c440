// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the set-up and take-down of the layer for a process.

#pragma once

// The life of the process as the layer sees it: set up before the system's entry point, taken
// down after it.

// Sets the layer up for a process: the toolkit, the application object, the watch for the end of
// the session.
void InitializePlatform(int& argc, char** argv);
// Destroys what the application owns, its windows, last created first; a window still visible is
// hidden as its destruction begins, which runs its hide event. The window globals keep their values.
void DestroyForms();
// The exit processing: windows hidden on the screen, then destroyed last-created first (hide
// events for those still visible), then the application object and the toolkit.
void FinalizePlatform();
