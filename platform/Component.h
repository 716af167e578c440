// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the root of the class tree, events, owning components and form property values.

#pragma once

#include "AnsiString.h"
#include "FormResource.h"

#include <functional>
#include <vector>

// The root of the class tree: every sender of an event is a TObject, and handlers find out what
// they were given with dynamic_cast.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TObject;

// The handler of an event: it is told which object sent it.
typedef std::function<void(TObject* Sender)> TNotifyEvent;

// A named object that can own others: an owner frees what it owns, last added first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    AnsiString Name;

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents[static_cast<size_t>(Index)]; }
    // The owned component of that name, or null.
    TComponent* FindComponent(const AnsiString& ComponentName) const;

    // Used by the form reader: a property or event named in the resource, an object nested in
    // this one, and the end of reading. Unknown names raise Exception.
    virtual void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value);
    virtual void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler);
    virtual void InsertChild(TComponent* Child);
    virtual void Loaded() {}

private:
    void InsertComponent(TComponent* Component);
    void RemoveComponent(TComponent* Component);

    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};
