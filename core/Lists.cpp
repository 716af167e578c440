// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the list of pointers and the list of strings.

#include "Lists.h"

#include <algorithm>

namespace {

// Raises EListError unless Index lies in 0 to Count - 1, so an empty list refuses every index.
// Callers run it before casting to size_t, where -1 would become a huge position.
void CheckIndex(int Index, int Count)
{
    if (Index < 0 || Index >= Count)
        throw EListError(Index);
}

}  // namespace

EListError::EListError(int Index) : Exception(Format("List index out of bounds (%d)", Index)) {}

int TList::Count() const
{
    return static_cast<int>(FItems.size());
}

void* TList::Items(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[static_cast<size_t>(Index)];
}

int TList::Add(void* Item)
{
    FItems.push_back(Item);
    return Count() - 1;
}

int TList::IndexOf(void* Item) const
{
    // Compares the addresses themselves, not what they point to.
    const auto Found = std::find(FItems.begin(), FItems.end(), Item);
    return Found == FItems.end() ? -1 : static_cast<int>(Found - FItems.begin());
}

void TList::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item)
{
    const int Index = IndexOf(Item);
    // An absent item must not reach Delete, which would raise for -1.
    if (Index >= 0)
        Delete(Index);
    return Index;
}

void TList::Clear()
{
    FItems.clear();
}

int TStringList::Count() const
{
    return static_cast<int>(FStrings.size());
}

// The reference points into the list's own storage, so a later Add or Clear may invalidate it.
const AnsiString& TStringList::Strings(int Index) const
{
    CheckIndex(Index, Count());
    return FStrings[static_cast<size_t>(Index)];
}

int TStringList::Add(const AnsiString& S)
{
    FStrings.push_back(S);
    return Count() - 1;
}

void TStringList::Clear()
{
    FStrings.clear();
}
