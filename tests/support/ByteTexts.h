// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests texts built from exact bytes and shows a failing text's bytes readably.

#pragma once

#include "AnsiString.h"

#include <cstdio>
#include <ostream>
#include <string>

// Bytes in tests: texts are compared as AnsiStrings, and a failure shows their bytes readably.

// Every byte value a text can hold, once each, in order.
inline std::string AllBytesFrom1To255()
{
    std::string Bytes;
    for (int Byte = 1; Byte <= 255; ++Byte)
        Bytes += static_cast<char>(Byte);
    return Bytes;
}

// The piece, so many times in a row.
inline std::string Repeated(const std::string& Piece, int Times)
{
    std::string Bytes;
    for (int Time = 0; Time < Times; ++Time)
        Bytes += Piece;
    return Bytes;
}

// The text of exactly these bytes, 0 bytes included.
inline AnsiString AnsiOf(const std::string& Bytes)
{
    return AnsiString(Bytes.data(), static_cast<int>(Bytes.size()));
}

// Every byte of a text, 0 bytes included.
inline std::string BytesOf(const AnsiString& Text)
{
    return std::string(Text.c_str(), static_cast<size_t>(Text.Length()));
}

// How GoogleTest shows a text: in double quotes, printable ASCII as it is, every other byte (and
// the double quote and the backslash) escaped.
inline void PrintTo(const AnsiString& Text, std::ostream* Out)
{
    *Out << '"';
    for (int Index = 0; Index < Text.Length(); ++Index) {
        const unsigned char Byte = Text.Byte(Index);
        if (Byte == '"' || Byte == '\\') {
            *Out << '\\' << static_cast<char>(Byte);
        } else if (Byte >= 0x20 && Byte < 0x7F) {
            *Out << static_cast<char>(Byte);
        } else {
            char Escape[5];
            std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
            *Out << Escape;
        }
    }
    *Out << '"';
}
