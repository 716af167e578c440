// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the system's entry point and the types of its arguments.

#pragma once

// The system's entry point, called by the layer's own main once the layer is set up. Its
// arguments stand for what a desktop hands a program at start; the system uses none of them.
typedef void* HINSTANCE;
typedef char* LPSTR;

const int SW_SHOWNORMAL = 1;

int WinMain(HINSTANCE Instance, HINSTANCE PrevInstance, LPSTR CmdLine, int CmdShow);
