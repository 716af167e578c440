// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the layer only: what an assistive technology is told of the edit control.

#pragma once

#include "AnsiString.h"
#include "TextEditing.h"

class TEditControl;

// Makes the toolkit give every edit control the text interface: its text, caret and selection,
// and the editing of it. Called by each control; the first call installs it.
void InstallEditAccessibility();

// Tell a listening assistive technology what changed; nothing is done while none listens.
void NotifyTextReplaced(TEditControl* Control, int From, const AnsiString& Removed, const AnsiString& Inserted);
void NotifySelectionChanged(TEditControl* Control, const TSelection& Selection);
