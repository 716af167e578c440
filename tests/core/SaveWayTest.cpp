// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of a save's way from the facts about the file and its folder, without any file.
#include "SaveWay.h"

#include <gtest/gtest.h>

namespace {

// Facts and CanReplace go into the choice; Way and TriesReplacement are what must come out of it.
struct TCase {
    const char* What;
    TTargetFacts Facts;
    bool CanReplace;  // a new file can be made and given every attribute of the old one
    TSaveWay Way;
    bool TriesReplacement;
};

// The starting point for the rows with an existing file: all that replacing needs is set, and the
// facts that stand against it keep their defaults.
TTargetFacts OwnFile()
{
    TTargetFacts Facts;
    Facts.Exists = Facts.Regular = Facts.Writable = Facts.FolderWritable = true;
    return Facts;
}

// Change works on a fresh copy, so a row differs from OwnFile only in the facts its lambda sets.
template <typename TChange>
TTargetFacts OwnFileWith(TChange Change)
{
    TTargetFacts Facts = OwnFile();
    Change(Facts);
    return Facts;
}

}  // namespace

TEST(SaveWay, EachFactLeadsToItsWayAndAReplacementIsTriedOnlyWhereItMayBeChosen)
{
    // Without a file only the folder counts, so Exists, Regular and Writable stay at their
    // defaults in both of these.
    TTargetFacts NoFile;
    NoFile.FolderWritable = true;
    TTargetFacts NoFileNoFolder;
    // Where no replacement may be tried, CanReplace is true all the same, so InPlace or Refuse in
    // those rows follows from the facts alone and not from a failed try. The last row sets two
    // facts at once to show which wins: a mounted file alone gives InPlace, but one that can't be
    // written is refused.
    const TCase Cases[] = {
        {"no file, writable folder", NoFile, true, TSaveWay::Replace, true},
        {"no file, no new file can be made", NoFile, false, TSaveWay::Refuse, true},
        {"no file, folder not writable", NoFileNoFolder, true, TSaveWay::Refuse, false},
        {"own file", OwnFile(), true, TSaveWay::Replace, true},
        {"own file whose attributes can't be given", OwnFile(), false, TSaveWay::InPlace, true},
        {"no regular file", OwnFileWith([](auto& F) { F.Regular = false; }), true, TSaveWay::Refuse, false},
        {"not writable", OwnFileWith([](auto& F) { F.Writable = false; }), true, TSaveWay::Refuse, false},
        {"a file mounted over its name", OwnFileWith([](auto& F) { F.MountPoint = true; }), true, TSaveWay::InPlace,
         false},
        {"folder not writable", OwnFileWith([](auto& F) { F.FolderWritable = false; }), true, TSaveWay::InPlace, false},
        {"folder where names can only be added", OwnFileWith([](auto& F) { F.FolderAppendOnly = true; }), true,
         TSaveWay::InPlace, false},
        {"someone else's file in a sticky folder", OwnFileWith([](auto& F) { F.OthersInSharedFolder = true; }), true,
         TSaveWay::InPlace, false},
        {"several hard links", OwnFileWith([](auto& F) { F.SeveralLinks = true; }), true, TSaveWay::InPlace, false},
        {"a mounted file that may not be written",
         OwnFileWith([](auto& F) { F.MountPoint = true, F.Writable = false; }), true, TSaveWay::Refuse, false},
    };
    for (const TCase& Case : Cases) {
        int Tries = 0;
        // The comma counts the call first and then gives the row's answer, so Tries tells how
        // often ChooseWay asked.
        const TSaveWay Way = ChooseWay(Case.Facts, [&] { return ++Tries, Case.CanReplace; });
        EXPECT_EQ(Way, Case.Way) << Case.What;
        // The way alone wouldn't reveal a needless try: the question must be put once where the
        // answer decides, and not at all elsewhere.
        EXPECT_EQ(Tries, Case.TriesReplacement ? 1 : 0) << Case.What;
    }
}
