// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the system's exceptions and printf-style formatting into strings.

#include "SysUtils.h"

#include "CodePage.h"

#include <cstdarg>
#include <cstdio>
#include <string>

Exception::Exception(const AnsiString& Before, const AnsiString& FileName, const AnsiString& After)
    : Message(Before + FileName + After), FFileName(FileName), FFileNameAt(Before.Length())
{
}

// A message changed since it was made may no longer hold the name where it was: then all of it is
// taken as text.
std::string Exception::ShownInUtf8(const AnsiString& Text) const
{
    const char* Bytes = Text.c_str();
    const auto Length = static_cast<size_t>(Text.Length());
    const auto NameLength = static_cast<size_t>(FFileName.Length());
    if (FFileNameAt < 0 || static_cast<size_t>(FFileNameAt) + NameLength > Length
        || std::string(Bytes + FFileNameAt, NameLength) != std::string(FFileName.c_str(), NameLength))
        return AnsiToUtf8(Bytes, Length);
    const auto At = static_cast<size_t>(FFileNameAt);
    return AnsiToUtf8(Bytes, At) + std::string(Bytes + At, NameLength)
           + AnsiToUtf8(Bytes + At + NameLength, Length - At - NameLength);
}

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
