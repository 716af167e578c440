// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers an ordered list of borrowed pointers and an ordered list of strings.

#pragma once

#include "AnsiString.h"
#include "SysUtils.h"

#include <vector>

// Raised for an index outside a list: a programming error, reported rather than left to corrupt
// memory.
class EListError : public Exception {
public:
    explicit EListError(int Index);
};

// An ordered list of borrowed pointers; it never frees what it holds and allows duplicates.
class TList {
public:
    int Count() const;
    void* Items(int Index) const;
    // Appends and returns the new item's index.
    int Add(void* Item);
    // The first index that holds Item, or -1.
    int IndexOf(void* Item) const;
    // Removes the item at Index; those behind it move up by one.
    void Delete(int Index);
    // Removes the first occurrence of Item and returns its former index, or -1 when absent.
    int Remove(void* Item);
    void Clear();

private:
    std::vector<void*> FItems;
};

// An ordered list of strings; the strings share their buffers with the ones added.
class TStringList {
public:
    int Count() const;
    const AnsiString& Strings(int Index) const;
    // Appends and returns the new string's index.
    int Add(const AnsiString& S);
    void Clear();

private:
    std::vector<AnsiString> FStrings;
};
