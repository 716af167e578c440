#pragma once

#include "AnsiString.h"

// The word count that the statistics window shows; any byte sequence is a valid text.
int CountWords(AnsiString Text);
