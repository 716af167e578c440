#include "FormReader.h"

#include "CodePage.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Memo.h"
#include "Menus.h"
#include "Resources.h"
#include "StdCtrls.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace {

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
        if (FPos == Start || (FPos == Start + 1 && FText[Start] == '-') || FPos - Start > 12)
            Fail("number expected");
        return std::stoll(FText.substr(Start, FPos - Start));
    }

    AnsiString ReadString()
    {
        AnsiString Result;
        for (;;) {
            if (Peek() == '\'') {
                Result += ReadQuoted();
            } else if (Peek() == '#') {
                ++FPos;
                const long long Code = ReadNumber();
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
            if (C != '\'') {
                Utf8 += C;
            } else if (Peek() == '\'') {
                Utf8 += '\'';
                ++FPos;
            } else {
                return Utf8ToAnsi(Utf8.data(), Utf8.size());
            }
        }
    }

    std::vector<AnsiString> ReadSet()
    {
        Expect('[');
        std::vector<AnsiString> Items;
        SkipSpaces();
        if (Peek() == ']') {
            ++FPos;
            return Items;
        }
        for (;;) {
            Items.push_back(ReadIdentifier());
            SkipSpaces();
            if (Peek() == ']') {
                ++FPos;
                return Items;
            }
            Expect(',');
        }
    }

    std::string FText;
    size_t FPos = 0;
    int FLine = 1;
};

typedef TComponent* (*TComponentFactory)(TComponent* Owner);

template <class C>
TComponent* Make(TComponent* Owner)
{
    return new C(Owner);
}

TComponent* CreateComponent(const AnsiString& ClassName, TComponent* Owner)
{
    static const std::map<std::string, TComponentFactory> Factories = {
        {"TLabel", &Make<TLabel>},
        {"TButton", &Make<TButton>},
        {"TPanel", &Make<TPanel>},
        {"TImage", &Make<TImage>},
        {"TMemo", &Make<TMemo>},
        {"TMainMenu", &Make<TMainMenu>},
        {"TMenuItem", &Make<TMenuItem>},
        {"TOpenDialog", &Make<TOpenDialog>},
        {"TSaveDialog", &Make<TSaveDialog>},
    };
    const auto Found = Factories.find(ClassName.c_str());
    if (Found == Factories.end())
        throw Exception("Unknown component class " + ClassName);
    return Found->second(Owner);
}

// The form resource whose top object is of the given class.
AnsiString FindFormResource(const AnsiString& ClassName)
{
    for (int Index = 0; Index < ResourceCount(); ++Index) {
        const AnsiString Name = ResourceName(Index);
        const std::string File(Name.c_str());
        if (File.size() < 4 || File.compare(File.size() - 4, 4, ".dfm") != 0)
            continue;
        const AnsiString Text = FindResource(Name);
        const std::string Head(Text.c_str(), static_cast<size_t>(Text.Length()));
        const size_t Colon = Head.find(':');
        const size_t LineEnd = Head.find('\n');
        if (Colon == std::string::npos || Colon > LineEnd)
            continue;
        size_t Start = Colon + 1;
        while (Start < LineEnd && Head[Start] == ' ')
            ++Start;
        size_t End = Start;
        while (End < LineEnd && Head[End] != ' ' && Head[End] != '\r')
            ++End;
        if (Head.compare(Start, End - Start, ClassName.c_str()) == 0)
            return Text;
    }
    throw Exception("No form resource for " + ClassName);
}

class TFormBuilder {
public:
    TFormBuilder(TForm& Form, const TFormClass& Class) : FForm(Form), FClass(Class) {}

    void Build(const TFormNode& Root)
    {
        if (Root.ClassName != FClass.ClassName)
            throw Exception("Form resource of " + Root.ClassName + " read for " + FClass.ClassName);
        FForm.Name = Root.Name;
        ApplyProperties(FForm, Root);
        for (const TFormNode& Child : Root.Children)
            BuildComponent(FForm, Child);
        CheckBindings();
        for (TComponent* Component : FCreated)
            Component->Loaded();
        FForm.Loaded();
    }

private:
    void BuildComponent(TComponent& Parent, const TFormNode& Node)
    {
        TComponent* Component = CreateComponent(Node.ClassName, &FForm);
        Component->Name = Node.Name;
        FCreated.push_back(Component);
        const auto Field = FClass.Fields.find(Node.Name.c_str());
        if (Field == FClass.Fields.end())
            FObjectsWithoutField.push_back(Node.Name.c_str());
        else if (!Field->second(FForm, Component))
            throw Exception(Node.Name + " is not of the class its form declares");
        Parent.InsertChild(Component);
        ApplyProperties(*Component, Node);
        for (const TFormNode& Child : Node.Children)
            BuildComponent(*Component, Child);
    }

    void ApplyProperties(TComponent& Component, const TFormNode& Node)
    {
        for (const auto& [Name, Value] : Node.Properties) {
            const std::string Property(Name.c_str());
            if (Property.compare(0, 2, "On") != 0) {
                Component.SetProperty(Name, Value);
                continue;
            }
            const auto Handler = FClass.Handlers.find(Value.Text.c_str());
            if (Handler == FClass.Handlers.end())
                FHandlersMissing.push_back(Value.Text.c_str());
            else
                Component.SetEvent(Name, Handler->second(FForm));
        }
    }

    // The resource and the class's table must name the same components and handlers. A name on
    // one side only is a mistake that would otherwise show much later, as a null field or an
    // event that does nothing, so the form is not built and every such name is reported at once.
    void CheckBindings() const
    {
        std::vector<std::string> FieldsWithoutObject;
        for (const auto& Field : FClass.Fields)
            if (!FForm.FindComponent(Field.first.c_str()))
                FieldsWithoutObject.push_back(Field.first);
        std::string Mismatches;
        AppendNames(Mismatches, "objects without a field", FObjectsWithoutField);
        AppendNames(Mismatches, "event handlers not published", FHandlersMissing);
        AppendNames(Mismatches, "fields without an object", FieldsWithoutObject);
        if (!Mismatches.empty())
            throw Exception("The form resource of " + FClass.ClassName + " does not match its class: " +
                            AnsiString(Mismatches.c_str()));
    }

    static void AppendNames(std::string& Text, const char* What, std::vector<std::string> Names)
    {
        std::sort(Names.begin(), Names.end());
        Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
        if (Names.empty())
            return;
        if (!Text.empty())
            Text += "; ";
        Text += What;
        for (size_t Index = 0; Index < Names.size(); ++Index)
            Text += (Index == 0 ? " " : ", ") + Names[Index];
    }

    TForm& FForm;
    const TFormClass& FClass;
    std::vector<TComponent*> FCreated;
    std::vector<std::string> FObjectsWithoutField;
    std::vector<std::string> FHandlersMissing;
};

}

TFormNode ParseFormResource(const AnsiString& Text)
{
    TResourceParser Parser(Text);
    TFormNode Root = Parser.ReadObject();
    Parser.ExpectEnd();
    return Root;
}

void ReadForm(TForm& Form, const TFormClass& Class)
{
    TFormBuilder(Form, Class).Build(ParseFormResource(FindFormResource(Class.ClassName)));
}
