// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the conversions between the ANSI code page, Unicode and UTF-8.

#pragma once

#include "AnsiString.h"

#include <cstddef>
#include <string>

// The ANSI code page, Windows-1252, as a one-to-one map of the bytes onto Unicode: the five bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control
// characters of the same value, so every byte survives the trip to Unicode and back.

// The Unicode character of an ANSI byte.
char32_t AnsiCharToUnicode(unsigned char Byte);
// The ANSI byte of a Unicode character, or -1 when the code page has none.
int UnicodeToAnsiChar(char32_t Character);

// ANSI bytes to UTF-8; every byte, 0 included, becomes one character.
std::string AnsiToUtf8(const char* Bytes, size_t Length);
// The same into Out, which has room for AnsiToUtf8Length bytes; returns the end of what it wrote.
char* AnsiToUtf8(const char* Bytes, size_t Length, char* Out);
// How many bytes the ANSI bytes take in UTF-8.
size_t AnsiToUtf8Length(const char* Bytes, size_t Length);
// UTF-8 to ANSI bytes. A character the code page can't hold, and each malformed part of the
// input, becomes '?'.
AnsiString Utf8ToAnsi(const char* Bytes, size_t Length);
