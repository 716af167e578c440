// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the shell's open command and the address of a file that ships with the program.

#pragma once

#include "AnsiString.h"

// The system shell's "open": hands an address to the desktop's opener.

typedef void* HWND;

const int SW_SHOW = 5;

// Opens File, a full address with its scheme (file:, https:, ...), with the program the desktop
// associates with it, without any shell in between. Returns whether the opener took it; a
// failure is not reported in any other way. Operation must be "open". The owner window,
// Parameters, Directory and ShowCmd have no meaning for an address and are ignored.
bool ShellExecuteA(HWND Owner, const char* Operation, const char* File, const char* Parameters,
                   const char* Directory, int ShowCmd);

// The file: address of a file that ships with the program, given by its path relative to the
// folder of the running executable: "." and ".." resolved and percent-encoded, so it is the same
// text an opener is handed. Found from the executable itself, so it follows the program to
// wherever it is installed or moved, also into folders whose names are no UTF-8.
AnsiString ProgramFileAddress(const AnsiString& RelativePath);
