// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the base class of every control and the handles that hide the toolkit's types.

#pragma once

#include "Component.h"
#include "SysUtils.h"

// A window, menu, action or event loop of the toolkit as the system's code sees it: a handle it can
// hold and pass on but not use, since the toolkit's types stay inside the layer. The layer's
// internal header Toolkit.h turns a handle back into the toolkit's object.
struct TToolkitObject;

// A property in the class library's style: reading and assigning go through the owner's getter
// and setter, so `Label->Caption = Text` reads as it does in the rest of the system.
template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(const T&)>
class TProperty {
public:
    explicit TProperty(Owner* AOwner) : FOwner(AOwner) {}
    TProperty(const TProperty&) = delete;
    operator T() const { return (FOwner->*Get)(); }
    TProperty& operator=(const T& Value)
    {
        (FOwner->*Set)(Value);
        return *this;
    }
    TProperty& operator=(const TProperty& Other) { return *this = static_cast<T>(Other); }

private:
    Owner* FOwner;
};

enum TAlign { alNone, alClient };
enum TCursor { crDefault, crHandPoint };

const int mrNone = 0;
const int mrOk = 1;
const int mrCancel = 2;

// What a button with a modal result closes with it: its form, when the form is modal.
class TModalResultTarget {
public:
    virtual void SetModalResult(const int& Result) = 0;

protected:
    ~TModalResultTarget() = default;
};

// A visible control: a component with a widget, a place in its parent and a font.
class TControl : public TComponent {
public:
    TControl(TComponent* AOwner, TToolkitObject* Widget);
    ~TControl() override;

    // The control's widget.
    TToolkitObject* Handle() const { return FWidget; }
    // Where nested controls go: the widget itself, or a client area inside it.
    virtual TToolkitObject* ClientHandle() const { return FWidget; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void InsertChild(TComponent* Child) override;

protected:
    // Fills the parent's client area and follows its size.
    void AlignToClient();

private:
    TToolkitObject* FWidget;  // deleted with the control unless the toolkit deleted it with its parent
};
