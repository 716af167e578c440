// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a new file the owner, group, mode and extended attributes of the file it replaces.
#include "FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace {

using TGetter = std::function<ssize_t(char*, size_t)>;

// Fills Bytes by Get, one of the calls for extended attributes that tell the size they need when
// given no buffer; asks again when the attribute grew in between.
bool Fetch(const TGetter& Get, std::vector<char>& Bytes)
{
    ssize_t Length = 0;
    do {
        Length = Get(nullptr, 0);
        if (Length < 0)
            return false;
        Bytes.resize(static_cast<size_t>(Length) + 1);
        Length = Get(Bytes.data(), Bytes.size());
    } while (Length < 0 && errno == ERANGE);
    Bytes.resize(static_cast<size_t>(std::max<ssize_t>(Length, 0)));
    return Length >= 0;
}

// The names of the extended attributes that List gives; a file system without them gives none.
bool AttributeNames(const TGetter& List, std::vector<std::string>& Names)
{
    std::vector<char> Buffer;
    if (!Fetch(List, Buffer))
        return errno == ENOTSUP;
    for (size_t Start = 0; Start < Buffer.size(); Start += Names.back().size() + 1)
        Names.emplace_back(&Buffer[Start], ::strnlen(&Buffer[Start], Buffer.size() - Start));
    return true;
}

bool CopyExtendedAttributes(int From, int To)
{
    // An O_PATH handle reaches its file's attributes only through its name in /proc.
    const std::string FromName = "/proc/self/fd/" + std::to_string(From);
    std::vector<std::string> Old, New;
    if (!AttributeNames([&](char* B, size_t S) { return ::listxattr(FromName.c_str(), B, S); }, Old)
        || !AttributeNames([&](char* B, size_t S) { return ::flistxattr(To, B, S); }, New))
        return false;
    Old.erase(std::remove(Old.begin(), Old.end(), CapabilityAttribute), Old.end());
    for (const std::string& Name : New)
        if (std::find(Old.begin(), Old.end(), Name) == Old.end() && ::fremovexattr(To, Name.c_str()) != 0)
            return false;
    std::vector<char> Value;
    for (const std::string& Name : Old)
        if (!Fetch([&](char* B, size_t S) { return ::getxattr(FromName.c_str(), Name.c_str(), B, S); }, Value)
            || ::fsetxattr(To, Name.c_str(), Value.data(), Value.size(), 0) != 0)
            return false;
    return true;
}

}  // namespace

const char* const CapabilityAttribute = "security.capability";

mode_t ModeWithoutPrivileges(mode_t Mode)
{
    Mode &= ~S_ISUID;
    if ((Mode & S_IXGRP) != 0)
        Mode &= ~S_ISGID;
    return Mode & 07777;
}

bool TakeOverAttributes(int To, int Old, const struct stat& OldInfo)
{
    struct stat New;
    if (::fstat(To, &New) != 0)
        return false;
    if ((New.st_uid != OldInfo.st_uid || New.st_gid != OldInfo.st_gid)
        && ::fchown(To, OldInfo.st_uid, OldInfo.st_gid) != 0)
        return false;
    const mode_t Mode = ModeWithoutPrivileges(OldInfo.st_mode);
    // The kernel may also drop a set-group-ID bit silently, hence the look at the result.
    if (::fchmod(To, Mode) != 0 || !CopyExtendedAttributes(Old, To) || ::fstat(To, &New) != 0)
        return false;
    return New.st_uid == OldInfo.st_uid && New.st_gid == OldInfo.st_gid && (New.st_mode & 07777) == Mode;
}

void DropPrivileges(int Handle, const struct stat& Info)
{
    const mode_t Mode = ModeWithoutPrivileges(Info.st_mode);
    if ((Info.st_mode & 07777) != Mode)
        ::fchmod(Handle, Mode);
    ::fremovexattr(Handle, CapabilityAttribute);
}
