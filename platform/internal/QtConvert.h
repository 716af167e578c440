#pragma once

// Inside the layer only: the system's ANSI strings and colours as the toolkit wants them.

#include "AnsiString.h"

#include <QColor>
#include <QString>

QString ToQString(const AnsiString& Text);
AnsiString FromQString(const QString& Text);

// A colour of a form resource (clBtnFace, clWindowText, clNavy, ...).
QColor ColorFromName(const AnsiString& Name);
