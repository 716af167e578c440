#pragma once

#include "Component.h"

#include <utility>
#include <vector>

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
