// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An ANSI text as the edit control, which holds UTF-8, takes it: size, long lines, sameness.
#pragma once

#include <cstddef>

// A line longer than this makes painting and a blinking caret costly.
constexpr size_t LongLine = 64 * 1024;

// What the control takes of a text: its bytes up to the first 0 byte, their size in UTF-8, and
// whether a line may be longer than LongLine in UTF-8.
struct TTextShape {
    size_t Length = 0;
    size_t Utf8Length = 0;
    bool MayHaveLongLine = false;
};

// Measures the text up to its first 0 byte: read from memory once, a large one in parts on several
// threads at once.
TTextShape ShapeOf(const char* Ansi, size_t Length);

// Whether ANSI text has a line longer than Limit bytes in UTF-8. Lines end at LF, CR or both.
bool HasLineLongerThan(const char* Ansi, size_t Length, size_t Limit);

// Whether the ANSI bytes and the UTF-8 bytes are the same text.
bool SameText(const char* Ansi, size_t AnsiLength, const char* Utf8, size_t Utf8Length);
