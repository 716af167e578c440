// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads form resources and builds a form from them, binding fields and handlers by name.

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FormResource.h"
#include "Forms.h"
#include "Memo.h"
#include "Menus.h"
#include "Resources.h"
#include "StdCtrls.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

typedef TComponent* (*TComponentFactory)(TComponent* Owner);

// Constructors have no address, so this template supplies a plain function per class with one
// common signature that the table below can store.
template <class C>
TComponent* Make(TComponent* Owner)
{
    return new C(Owner);
}

// Class names match exactly, case included. A component class can appear in a form resource only
// if it has an entry in this table; any other name raises an exception.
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
        // The length is tested first because the size is unsigned: subtracting 4 from a shorter
        // name would wrap round to a huge position.
        if (File.size() < 4 || File.compare(File.size() - 4, 4, ".dfm") != 0)
            continue;
        const AnsiString Text = FindResource(Name);
        const std::string Head(Text.c_str(), static_cast<size_t>(Text.Length()));
        const size_t Colon = Head.find(':');
        const size_t LineEnd = Head.find('\n');
        // Only a colon on the first line counts, because that line names the top object and its
        // class.
        if (Colon == std::string::npos || Colon > LineEnd)
            continue;
        size_t Start = Colon + 1;
        while (Start < LineEnd && Head[Start] == ' ')
            ++Start;
        size_t End = Start;
        while (End < LineEnd && Head[End] != ' ' && Head[End] != '\r')
            ++End;
        // With a first line of "object F: TForm1\r\n", Colon is 8, Start moves from 9 to 10 and
        // End stops at 16, so the six characters "TForm1" are compared. The whole word must match,
        // and the first matching resource wins.
        if (Head.compare(Start, End - Start, ClassName.c_str()) == 0)
            return Text;
    }
    throw Exception("No form resource for " + ClassName);
}

// Serves a single Build, since its lists are never cleared. Form and Class are held by reference
// and must outlive it.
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
        // Runs once the whole tree exists, because the lists are complete only then, and before
        // the first Loaded, so a mismatched form never gets that far.
        CheckBindings();
        for (TComponent* Component : FCreated)
            Component->Loaded();
        // The form comes last: its Loaded looks up the menu by name and takes the window size from
        // the finished contents.
        FForm.Loaded();
    }

private:
    // Works depth first. Every component is owned by the form, however deeply it is nested, while
    // Parent only receives it as a child; CheckBindings can therefore look up each one by name on
    // the form.
    void BuildComponent(TComponent& Parent, const TFormNode& Node)
    {
        TComponent* Component = CreateComponent(Node.ClassName, &FForm);
        Component->Name = Node.Name;
        FCreated.push_back(Component);
        const auto Field = FClass.Fields.find(Node.Name.c_str());
        // A component without a field is only noted for CheckBindings, but one of the wrong class
        // stops the build at once: the binder's cast fails and it returns false.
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
            // Whatever begins with "On" is taken as an event, so an ordinary property must not be
            // named that way.
            if (Property.compare(0, 2, "On") != 0) {
                Component.SetProperty(Name, Value);
                continue;
            }
            // The value of an event is the name of a handler. It is looked up in the form's class
            // and bound to the form, even when the event belongs to a nested component.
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

    // Takes the names by value so that it can sort them. One handler may serve several events, so
    // repeats are dropped: B, A, B after "objects without a field" gives "objects without a field
    // A, B".
    static void AppendNames(std::string& Text, const char* What, std::vector<std::string> Names)
    {
        std::sort(Names.begin(), Names.end());
        // Removes only neighbouring equals, hence the sort before it.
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
    // In order of creation, each parent before its children; Build calls Loaded in this order.
    std::vector<TComponent*> FCreated;
    std::vector<std::string> FObjectsWithoutField;
    std::vector<std::string> FHandlersMissing;
};

}

void ReadForm(TForm& Form, const TFormClass& Class)
{
    // The parsed tree is a temporary that lives until Build returns. An exception can leave the
    // form partly built, and TApplication::CreateForm then deletes it.
    TFormBuilder(Form, Class).Build(ParseFormResource(FindFormResource(Class.ClassName)));
}
