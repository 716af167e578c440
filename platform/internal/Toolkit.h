#pragma once

// Inside the layer only (and for tests that look at the widgets): the toolkit's objects behind
// the handles that the public headers hold.

#include "Forms.h"
#include "Menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QWidget>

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

inline QWidget* WidgetOf(const TControl* Control)
{
    return ToolkitObjectOf<QWidget>(Control->Handle());
}

inline QWidget* ClientWidgetOf(const TControl* Control)
{
    return ToolkitObjectOf<QWidget>(Control->ClientHandle());
}

inline QMainWindow* WindowOf(const TForm* Form)
{
    return ToolkitObjectOf<QMainWindow>(Form->Handle());
}

inline QAction* ActionOf(const TMenuItem* Item)
{
    return ToolkitObjectOf<QAction>(Item->ActionHandle());
}

inline QMenuBar* MenuBarOf(const TMainMenu* Menu)
{
    return ToolkitObjectOf<QMenuBar>(Menu->MenuBarHandle());
}
