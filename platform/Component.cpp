// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements owned components and the property values that form resources assign.

#include "Component.h"

#include "SysUtils.h"

#include <algorithm>
#include <climits>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Each destructor calls RemoveComponent() on this object and so shortens the list. The end is
    // therefore read afresh every time, where an iterator would go stale.
    while (!FComponents.empty()) {
        TComponent* Last = FComponents.back();
        delete Last;  // its destructor removes it from this list
    }
    // Needed when a component is deleted on its own: the owner would otherwise delete it a second
    // time.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const AnsiString& ComponentName) const
{
    // Looks only at components owned directly, not at what they own in turn; of two with the same
    // name the one added first is found.
    for (TComponent* Component : FComponents)
        if (Component->Name == ComponentName)
            return Component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* Component)
{
    FComponents.push_back(Component);
}

void TComponent::RemoveComponent(TComponent* Component)
{
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
}

void TComponent::SetProperty(const AnsiString& PropertyName, const TPropertyValue&)
{
    // End of the chain: an override handles the names it knows and passes the rest up to here.
    throw Exception("Unknown property " + PropertyName + " of " + Name);
}

void TComponent::SetEvent(const AnsiString& EventName, const TNotifyEvent&)
{
    throw Exception("Unknown event " + EventName + " of " + Name);
}

void TComponent::InsertChild(TComponent* Child)
{
    // Nesting is refused unless a class overrides this, as TControl does.
    throw Exception(Child->Name + " cannot be placed in " + Name);
}
