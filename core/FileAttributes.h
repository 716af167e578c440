// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a new file the owner, group, mode and extended attributes of the file it replaces.
#pragma once

#include <sys/stat.h>

#include <string>

// A file written anew must not keep privileges granted to its old content: the set-user-ID bit,
// the set-group-ID bit where it makes the program run with the group (with group execute), and
// file capabilities. The kernel drops them when a file is written by anyone but root; saving drops
// them for root too, whichever way the file is saved.
mode_t ModeWithoutPrivileges(mode_t Mode);
extern const char* const CapabilityAttribute;

// Gives the open file To the owner, group and permission bits of the file Old (Old's handle may
// be an O_PATH one) and exactly its extended attributes, ACLs among them, but for the privileges
// above: each is copied, and what To got from its folder that Old lacks is removed. False when
// any of it cannot be given (only root gives a file away, a group takes membership, an
// attribute may be unreadable or unknown to the file system).
bool TakeOverAttributes(int To, int Old, const struct stat& OldInfo);

// Drops the privileges above from the open file, for a save in place; what the saver may not drop
// the kernel drops at the first write.
void DropPrivileges(int Handle, const struct stat& Info);
