// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the layer only (and for tests that look at the widgets): the toolkit's objects behind
// the handles that the public headers hold.

#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QWidget>

struct TToolkitObject;
class TControl;
class TForm;
class TMenuItem;
class TMainMenu;

inline TToolkitObject* HandleOf(QObject* Object)
{
    return reinterpret_cast<TToolkitObject*>(Object);
}

// The object behind a handle made by HandleOf, as the type it was made from or a base of it.
template <class T>
T* ToolkitObjectOf(TToolkitObject* Handle)
{
    return static_cast<T*>(reinterpret_cast<QObject*>(Handle));
}

// The toolkit's object behind each kind of handle, each defined in the unit of its class.
QWidget* WidgetOf(const TControl* Control);
QWidget* ClientWidgetOf(const TControl* Control);
QMainWindow* WindowOf(const TForm* Form);
QAction* ActionOf(const TMenuItem* Item);
QMenuBar* MenuBarOf(const TMainMenu* Menu);
