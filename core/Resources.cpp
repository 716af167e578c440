// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the table of resources compiled into the executable and finds them by name.

#include "Resources.h"

#include "SysUtils.h"

#include <map>
#include <string>

namespace {

std::map<std::string, AnsiString>& Table()
{
    static std::map<std::string, AnsiString> Resources;
    return Resources;
}

}

ResourceRegistration::ResourceRegistration(const char* Name, const unsigned char* Bytes, int Size)
{
    Table()[Name] = AnsiString(reinterpret_cast<const char*>(Bytes), Size);
}

AnsiString FindResource(const AnsiString& Name)
{
    const auto Found = Table().find(Name.c_str());
    if (Found == Table().end())
        throw Exception("Resource " + Name + " not found");
    return Found->second;
}

bool HasResource(const AnsiString& Name)
{
    return Table().count(Name.c_str()) > 0;
}

int ResourceCount()
{
    return static_cast<int>(Table().size());
}

AnsiString ResourceName(int Index)
{
    auto It = Table().begin();
    std::advance(It, Index);
    return AnsiString(It->first.c_str());
}
