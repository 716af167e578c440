// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the layer only: the system's ANSI strings and colours as the toolkit wants them.

#pragma once

#include "AnsiString.h"

#include <QColor>
#include <QString>

QString ToQString(const AnsiString& Text);
// Put into Unicode normalization form C first; what the code page still can't hold becomes '?'.
AnsiString FromQString(const QString& Text);

// A colour of a form resource (clBtnFace, clWindowText, clNavy, ...).
QColor ColorFromName(const AnsiString& Name);
