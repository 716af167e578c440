// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the switch that spares large texts the editor's costly accessibility interface.

#pragma once

#include <QWidget>  // inside the layer only: the layers above cannot include this header

// QScintilla's accessible interface counts the characters from the start of the text whenever the
// text changes or the caret moves: in a text of many megabytes, a pass over it on every keystroke.
// Qt builds that interface on the first event of the widget, whether or not an assistive
// technology listens. A registered editor gets Qt's plain widget interface instead while none
// listens, and QScintilla's from the moment one does.
void RegisterMemoEditor(QWidget* Editor);
void UnregisterMemoEditor(QWidget* Editor);

// Whether an assistive technology listens, so that the editor's changes need telling.
bool AccessibilityListens();
