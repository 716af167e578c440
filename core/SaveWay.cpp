// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a save goes, decided from what is known about the file and its folder.
#include "SaveWay.h"

//   what is found at the name                                         way
//   ----------------------------------------------------------------  --------
//   (on the way there: a link that must not be followed; PathWalk)     refuse
//   nothing, and the folder is missing or may not be written           refuse
//   nothing, and no new file can be made in the folder                 refuse
//   nothing, and a new file can be made                                replace
//   something that is not a regular file                               refuse
//   a file that this user may not write, that nobody may write, or
//   that may only be appended to (or is immutable)                     refuse
//   a file mounted over its name (rename fails with EBUSY)             in place
//   a file in a folder that may not be written                         in place
//   a file in a folder whose names may not be renamed or removed       in place
//   someone else's file in a sticky folder                             in place
//   a file with several hard links                                     in place
//   a file whose owner, group, mode, ACLs or other extended attributes
//   cannot all be given to a new file (or no new file can be made)     in place
//   any other file                                                     replace
TSaveWay ChooseWay(const TTargetFacts& Facts, const std::function<bool()>& MakeReplacement)
{
    if (!Facts.Exists)
        return Facts.FolderWritable && MakeReplacement() ? TSaveWay::Replace : TSaveWay::Refuse;
    if (!Facts.Regular || !Facts.Writable)
        return TSaveWay::Refuse;
    if (Facts.MountPoint || !Facts.FolderWritable || Facts.FolderAppendOnly || Facts.OthersInSharedFolder
        || Facts.SeveralLinks)
        return TSaveWay::InPlace;
    return MakeReplacement() ? TSaveWay::Replace : TSaveWay::InPlace;
}
