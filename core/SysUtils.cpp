// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the system's exceptions and printf-style formatting into strings.

#include "SysUtils.h"

#include <cstdarg>
#include <cstdio>
#include <string>

EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}

AnsiString Format(const char* FormatText, ...)
{
    va_list Args;
    va_start(Args, FormatText);
    va_list Measure;
    va_copy(Measure, Args);
    const int Needed = std::vsnprintf(nullptr, 0, FormatText, Measure);
    va_end(Measure);
    if (Needed <= 0) {
        va_end(Args);
        return AnsiString();
    }
    std::string Result(static_cast<size_t>(Needed), '\0');
    std::vsnprintf(Result.data(), Result.size() + 1, FormatText, Args);
    va_end(Args);
    return AnsiString(std::move(Result));
}
