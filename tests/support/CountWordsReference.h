// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the slow, literal word count that the tests and the fuzzer hold the fast one against.

#pragma once

#include "AnsiString.h"

// The word rule carried out step by step, as plainly as it reads: a copy of the text, spaces
// turned into commas, every item gathered in a string list, the non-empty ones counted. Slow on
// purpose; it is the yardstick that CountWords is measured against.
int CountWordsReference(AnsiString Text);
