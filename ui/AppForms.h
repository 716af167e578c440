// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the program's windows, which the entry point and the tests create alike.
#pragma once

// Creates the program's windows, hidden, in this order, with the application as their owner; the
// first becomes the main window, and at the end they go last created first. A new window is added
// here, behind the others.
void CreateAppForms();
