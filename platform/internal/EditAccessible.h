// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the layer only: the edit control's interface for assistive technologies.

#pragma once

// Makes the toolkit give every edit control the text interface: its text, caret and selection,
// and the editing of it. Called when a memo is made; the first call installs it.
void InstallEditAccessibility();
