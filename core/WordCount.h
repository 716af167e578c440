// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the word count that the statistics window shows.

#pragma once

#include "AnsiString.h"

// The word count that the statistics window shows; any byte sequence is a valid text.
int CountWords(AnsiString Text);
