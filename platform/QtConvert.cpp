// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Converts ANSI strings to the toolkit's strings and back, and colour names to colours.

#include "QtConvert.h"

#include "CodePage.h"
#include "SysUtils.h"

#include <QApplication>
#include <QPalette>

// Text goes through UTF-8 in both directions, with lengths passed explicitly instead of relying on
// a terminating 0, while colour names are looked up on their own.
QString ToQString(const AnsiString& Text)
{
    const std::string Utf8 = AnsiToUtf8(Text.c_str(), static_cast<size_t>(Text.Length()));
    return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

// Composed first: a letter and its combining mark (u and U+0308, as some programs and file systems
// hand text on) stand for the one letter the code page may hold (0xFC).
AnsiString FromQString(const QString& Text)
{
    const QByteArray Utf8 = Text.normalized(QString::NormalizationForm_C).toUtf8();
    return Utf8ToAnsi(Utf8.constData(), static_cast<size_t>(Utf8.size()));
}

// The first three names follow the application's palette at the time of the call, so a colour kept
// by the caller misses later theme changes.
QColor ColorFromName(const AnsiString& Name)
{
    const QPalette Palette = QApplication::palette();
    if (Name == "clBtnFace")
        return Palette.color(QPalette::Button);
    if (Name == "clWindowText")
        return Palette.color(QPalette::WindowText);
    // Base is the background of text entry fields; QPalette::Window would give the general
    // background.
    if (Name == "clWindow")
        return Palette.color(QPalette::Base);
    if (Name == "clNavy")
        return QColor(0, 0, 128);
    if (Name == "clBlack")
        return QColor(0, 0, 0);
    // No fallback colour: a new name needs a branch above.
    throw Exception("Unknown colour " + Name);
}
