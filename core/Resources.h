// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the resources compiled into the executable, looked up by file name.

#pragma once

#include "AnsiString.h"

// The resources compiled into the executable (form resources, pictures), each under its file name.
// Generated sources register them before the entry point runs.
class ResourceRegistration {
public:
    ResourceRegistration(const char* Name, const unsigned char* Bytes, int Size);
};

// The bytes of the named resource; raises Exception when no resource has that name.
AnsiString FindResource(const AnsiString& Name);
bool HasResource(const AnsiString& Name);
// The names of all registered resources, in no particular order.
int ResourceCount();
AnsiString ResourceName(int Index);
