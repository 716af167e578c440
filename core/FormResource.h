// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A form resource read as text: the tree of its objects and the values of their properties.
#pragma once

#include "AnsiString.h"

#include <utility>
#include <vector>

// A value of a property as a form resource states it.
struct TPropertyValue {
    enum TKind { Integer, Identifier, String, Set };
    TKind Kind = Integer;
    long long Number = 0;            // Integer
    AnsiString Text;                 // Identifier, String
    std::vector<AnsiString> Items;   // Set

    bool AsBoolean() const;          // True or False
    int AsInteger() const;
};

// One object of a form resource:
//   object Name: TClass
//     Property = 1 | Identifier | 'text'#9'more' | [fsBold, fsUnderline]
//     object Child: TClass ... end
//   end
// Texts are UTF-8 in the resource and Windows-1252 once read; #N stands for the byte N.
struct TFormNode {
    AnsiString Name;
    AnsiString ClassName;
    std::vector<std::pair<AnsiString, TPropertyValue>> Properties;
    std::vector<TFormNode> Children;
};

// Raises Exception naming the line for anything it cannot read.
TFormNode ParseFormResource(const AnsiString& Text);
