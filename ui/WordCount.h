#pragma once

#include "AnsiString.h"

// The word count that the statistics window shows; any byte sequence is a valid text. Needs only
// the core, so its tests and its fuzzer run without the toolkit.
int CountWords(AnsiString Text);
