// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the base of every failure the system raises and printf-style formatting.

#pragma once

#include "AnsiString.h"

#include <exception>
#include <string>

// The base of every failure the system raises; Message is what the error box shows. Its text is
// in the code page, but a file name in it is the file system's bytes, which are no text of the
// code page (most file systems here name files in UTF-8, and some names are not even that). A
// message made with a file name keeps where the name is, so that the box shows it as the file
// dialog does.
class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& Msg) : Message(Msg) {}
    // The message Before + FileName + After.
    Exception(const AnsiString& Before, const AnsiString& FileName, const AnsiString& After);
    const char* what() const noexcept override { return Message.c_str(); }

    // Text, the message or the message with something added behind it, in UTF-8: the code page's
    // characters converted, the file name the message was made with copied as it is.
    std::string ShownInUtf8(const AnsiString& Text) const;

    AnsiString Message;

private:
    AnsiString FFileName;
    int FFileNameAt = -1;  // where Message holds it
};

// Raised where memory for a text or a buffer cannot be had.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

// printf-style formatting into an AnsiString ("%d", "%s" with c_str(), ...).
AnsiString Format(const char* FormatText, ...);
