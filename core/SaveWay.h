// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a save goes, decided from what is known about the file and its folder.
#pragma once

#include <functional>

// What decides how a file is saved.
struct TTargetFacts {
    bool Exists = false;
    bool Regular = false;
    // By this user and by anyone at all (root may write anything), not just appended to.
    bool Writable = false;
    bool FolderWritable = false;    // names can be made there
    bool FolderAppendOnly = false;  // names can be made there, but not renamed or removed
    bool MountPoint = false;        // a file mounted over the name, as a bind mount does
    bool OthersInSharedFolder = false;  // a sticky folder and a file that belongs to someone else
    bool SeveralLinks = false;
};

enum class TSaveWay { Refuse, Replace, InPlace };

// Replacing by rename is atomic, but it puts a new file in the old one's place, so it is chosen
// only when the new file can be told from the old one in nothing; writing in place keeps the file
// itself, and cannot promise that a crash leaves either text whole. MakeReplacement makes the new
// file and gives it the old one's attributes; it is called only where the other facts allow a
// replacement, and at most once.
TSaveWay ChooseWay(const TTargetFacts& Facts, const std::function<bool()>& MakeReplacement);
