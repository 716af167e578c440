// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the base of every failure the system raises and printf-style formatting.

#pragma once

#include "AnsiString.h"

#include <exception>

// The base of every failure the system raises; Message is what the error box shows.
class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& Msg) : Message(Msg) {}
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// Raised where memory for a text or a buffer cannot be had.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

// printf-style formatting into an AnsiString ("%d", "%s" with c_str(), ...).
AnsiString Format(const char* FormatText, ...);
