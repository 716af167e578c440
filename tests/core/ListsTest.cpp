// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the pointer and string lists keep their order and refuse bad indexes.

#include "Lists.h"

#include "ByteTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Only the addresses matter: three separate objects give three different pointers, and their
// values are never read.
int A, B, C;

// Copies the list out through Count and Items, so one comparison checks the length, the order and
// the identity of the items.
std::vector<void*> ItemsOf(const TList& List)
{
    std::vector<void*> Items;
    for (int Index = 0; Index < List.Count(); ++Index)
        Items.push_back(List.Items(Index));
    return Items;
}

}  // namespace

TEST(TList, AddAppendsAndReturnsTheNewIndex)
{
    TList List;
    EXPECT_EQ(List.Add(&A), 0);
    EXPECT_EQ(List.Add(&B), 1);
    // A pointer already in the list is added again under an index of its own, not found at index
    // 0.
    EXPECT_EQ(List.Add(&A), 2);
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{&A, &B, &A}));
}

TEST(TList, DeleteMovesTheItemsBehindUp)
{
    TList List;
    List.Add(&A);
    List.Add(&B);
    List.Add(&C);
    List.Delete(1);
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{&A, &C}));
}

TEST(TList, IndexOfAndRemoveFindTheFirstOccurrence)
{
    TList List;
    List.Add(&A);
    List.Add(&B);
    List.Add(&A);
    EXPECT_EQ(List.IndexOf(&A), 0);
    EXPECT_EQ(List.IndexOf(&C), -1);
    // Remove returns the index the item had and takes out one occurrence only: A, B, A becomes B,
    // A.
    EXPECT_EQ(List.Remove(&A), 0);
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{&B, &A}));
    EXPECT_EQ(List.Remove(&C), -1);
    EXPECT_EQ(ItemsOf(List), (std::vector<void*>{&B, &A}));
}

TEST(TList, ClearEmptiesTheList)
{
    TList List;
    List.Add(&A);
    List.Add(&B);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.IndexOf(&A), -1);
}

TEST(TList, IndexOutsideTheListRaisesListError)
{
    // Both lists hold one item, so 0 is the only valid index, and -1 and 1 are the nearest ones on
    // either side.
    TList List;
    List.Add(&A);
    TStringList Strings;
    Strings.Add("x");
    // The lambdas hold references, so every call works on the same two lists and a wrongly
    // accepted Delete would show in the count at the end.
    const std::function<void(int)> Uses[] = {
        [&](int Index) { List.Items(Index); },
        [&](int Index) { List.Delete(Index); },
        [&](int Index) { Strings.Strings(Index); },
    };
    for (const auto& Use : Uses) {
        for (int Index : {-1, 1}) {
            try {
                Use(Index);
                ADD_FAILURE() << "index " << Index << " was accepted";
            } catch (const EListError& Error) {
                EXPECT_STREQ(Error.Message.c_str(), Format("List index out of bounds (%d)", Index).c_str());
            }
        }
    }
    EXPECT_EQ(List.Count(), 1);
}

TEST(TStringList, KeepsStringsInOrderOfAddition)
{
    TStringList List;
    const AnsiString First("first");
    EXPECT_EQ(List.Add(First), 0);
    // The length is given because the text holds a NUL byte, at which a plain C string would end
    // after "a".
    EXPECT_EQ(List.Add(AnsiString("a\0b", 3)), 1);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Strings(0), First);
    // Equal characters aren't enough here: the list has to hand back the very buffer it was given,
    // not a copy of its characters.
    EXPECT_TRUE(List.Strings(0).SharesBufferWith(First));
    EXPECT_EQ(List.Strings(1), AnsiString("a\0b", 3));
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
}
