// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the text of a form resource into its tree of objects, line by line, naming the line it fails on.
#include "FormResource.h"

#include "CodePage.h"
#include "SysUtils.h"

#include <cctype>
#include <climits>
#include <string>

// The spelling must match exactly: TRUE or true raises, and so does a quoted 'True', whose kind is
// String.
bool TPropertyValue::AsBoolean() const
{
    if (Kind == Identifier && (Text == "True" || Text == "False"))
        return Text == "True";
    throw Exception("True or False expected, not " + Text);
}

// The parser accepts numbers beyond the range of int, so the range is tested before the cast:
// 3000000000 parses, yet raises here.
int TPropertyValue::AsInteger() const
{
    if (Kind != Integer || Number < INT_MIN || Number > INT_MAX)
        throw Exception("Whole number expected");
    return static_cast<int>(Number);
}

namespace {

// A recursive descent parser over one position, FPos, that only moves forward. Line breaks are
// consumed by SkipBlankLines and EndOfLine alone, which also count them, so FLine stays the line
// that Fail reports; a value or set therefore cannot run on to a second line.
class TResourceParser {
public:
    explicit TResourceParser(const AnsiString& Text) : FText(Text.c_str(), static_cast<size_t>(Text.Length())) {}

    TFormNode ReadObject()
    {
        SkipBlankLines();
        ExpectWord("object");
        TFormNode Node;
        Node.Name = ReadIdentifier();
        SkipSpaces();
        Expect(':');
        Node.ClassName = ReadIdentifier();
        EndOfLine();
        for (;;) {
            SkipBlankLines();
            if (AtWord("end")) {
                ExpectWord("end");
                EndOfLine();
                return Node;
            }
            if (AtWord("object")) {
                // The nested call consumes the child's own end, so the next end seen here belongs
                // to this object.
                Node.Children.push_back(ReadObject());
                continue;
            }
            AnsiString Name = ReadIdentifier();
            SkipSpaces();
            Expect('=');
            Node.Properties.emplace_back(Name, ReadValue());
            EndOfLine();
        }
    }

    void ExpectEnd()
    {
        SkipBlankLines();
        if (FPos < FText.size())
            Fail("text after the last end");
    }

private:
    [[noreturn]] void Fail(const char* What) const
    {
        throw Exception(Format("Form resource, line %d: %s", FLine, What));
    }

    // Yields a zero byte at the end, so loops stop without testing the length. A zero byte within
    // the text looks the same, hence EndOfLine and ReadQuoted compare FPos with the size as well.
    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

    void SkipSpaces()
    {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r')
            ++FPos;
    }

    void SkipBlankLines()
    {
        for (;;) {
            SkipSpaces();
            if (Peek() != '\n')
                return;
            ++FPos;
            ++FLine;
        }
    }

    void EndOfLine()
    {
        SkipSpaces();
        if (Peek() == '\n') {
            ++FPos;
            ++FLine;
        } else if (FPos < FText.size()) {
            Fail("end of line expected");
        }
    }

    void Expect(char Wanted)
    {
        if (Peek() != Wanted)
            Fail(Format("'%c' expected", Wanted).c_str());
        ++FPos;
    }

    static bool IsIdentifierChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

    // The character behind the word must not continue a name, so "end" is not found in "endpoint".
    // Spaces are skipped even when the answer is false; ExpectWord relies on that when it steps
    // over the word from FPos.
    bool AtWord(const char* Word)
    {
        SkipSpaces();
        const std::string W(Word);
        return FText.compare(FPos, W.size(), W) == 0 &&
               (FPos + W.size() >= FText.size() || !IsIdentifierChar(FText[FPos + W.size()]));
    }

    void ExpectWord(const char* Word)
    {
        if (!AtWord(Word))
            Fail(Format("'%s' expected", Word).c_str());
        FPos += std::string(Word).size();
    }

    // A name, possibly dotted (Font.Height).
    AnsiString ReadIdentifier()
    {
        SkipSpaces();
        const size_t Start = FPos;
        while (IsIdentifierChar(Peek()) || (Peek() == '.' && FPos > Start))
            ++FPos;
        if (FPos == Start)
            Fail("name expected");
        return AnsiString(FText.data() + Start, static_cast<int>(FPos - Start));
    }

    TPropertyValue ReadValue()
    {
        SkipSpaces();
        TPropertyValue Value;
        const char C = Peek();
        if (C == '\'' || C == '#') {
            Value.Kind = TPropertyValue::String;
            Value.Text = ReadString();
        } else if (C == '[') {
            Value.Kind = TPropertyValue::Set;
            Value.Items = ReadSet();
        } else if (C == '-' || std::isdigit(static_cast<unsigned char>(C))) {
            Value.Kind = TPropertyValue::Integer;
            Value.Number = ReadNumber();
        } else {
            // Whatever starts no other kind is tried as a name, so True becomes an Identifier and
            // a missing value fails with "name expected".
            Value.Kind = TPropertyValue::Identifier;
            Value.Text = ReadIdentifier();
        }
        return Value;
    }

    long long ReadNumber()
    {
        const size_t Start = FPos;
        if (Peek() == '-')
            ++FPos;
        while (std::isdigit(static_cast<unsigned char>(Peek())))
            ++FPos;
        // A lone minus sign is refused, and the limit of twelve characters, sign included, keeps
        // stoll from overflowing.
        if (FPos == Start || (FPos == Start + 1 && FText[Start] == '-') || FPos - Start > 12)
            Fail("number expected");
        return std::stoll(FText.substr(Start, FPos - Start));
    }

    // Joins adjacent pieces until neither a quote nor # follows: 'a'#9'b' gives three bytes, a, 9
    // and b.
    AnsiString ReadString()
    {
        AnsiString Result;
        for (;;) {
            if (Peek() == '\'') {
                Result += ReadQuoted();
            } else if (Peek() == '#') {
                ++FPos;
                const long long Code = ReadNumber();
                // Also turns away the negative numbers that ReadNumber lets through.
                if (Code < 1 || Code > 255)
                    Fail("character code 1 to 255 expected");
                const char Byte = static_cast<char>(Code);
                Result += AnsiString(&Byte, 1);
            } else {
                return Result;
            }
        }
    }

    AnsiString ReadQuoted()
    {
        ++FPos;
        std::string Utf8;
        for (;;) {
            if (FPos >= FText.size() || Peek() == '\n')
                Fail("text not closed");
            const char C = FText[FPos++];
            // A quote followed by another stands for one quote, so 'it''s' gives it's; a quote
            // followed by anything else closes the piece.
            if (C != '\'') {
                Utf8 += C;
            } else if (Peek() == '\'') {
                Utf8 += '\'';
                ++FPos;
            } else {
                // Converted only once the piece is complete, so no multibyte character is split;
                // bytes given by # bypass this conversion.
                return Utf8ToAnsi(Utf8.data(), Utf8.size());
            }
        }
    }

    std::vector<AnsiString> ReadSet()
    {
        Expect('[');
        std::vector<AnsiString> Items;
        SkipSpaces();
        while (Peek() != ']') {
            // Each item but the first needs a comma before it, so [a b] fails, as does [a,] for
            // want of a name; [] gives an empty set.
            if (!Items.empty())
                Expect(',');
            Items.push_back(ReadIdentifier());
            SkipSpaces();
        }
        ++FPos;
        return Items;
    }

    std::string FText;
    size_t FPos = 0;
    int FLine = 1;
};

}  // namespace

// The text holds exactly one outermost object; only blank lines may follow its end.
TFormNode ParseFormResource(const AnsiString& Text)
{
    TResourceParser Parser(Text);
    TFormNode Root = Parser.ReadObject();
    Parser.ExpectEnd();
    return Root;
}
