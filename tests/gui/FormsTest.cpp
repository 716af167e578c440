// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that forms are built from their resources and that their failures are reported.

#include "ByteTexts.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "Lifecycle.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>

#include <string>
#include <vector>

namespace {

// Builds forms from their resources and checks the binding, the events of showing and hiding, and
// how exceptions from handlers are shown. Each form class lists in FormClass() the fields and
// handlers its resource may refer to, and Application->CreateForm() hands the built form back
// through the pointer it is given. TTestForm matches its resource and records its events, while
// TBrokenForm and TUnboundForm must fail to build. The fixture creates a fresh TTestForm for each
// of its tests.
class TTestForm : public TForm {
public:
    // These three start as null and are filled while the form is built, so another value proves
    // that the binding took place.
    TLabel* Greeting = nullptr;
    TMainMenu* Menu = nullptr;
    TMenuItem* Command = nullptr;
    void FormShow(TObject*)
    {
        Events.push_back("show");
        // Has to be read inside the handler, since the window is visible by the time Show()
        // returns.
        VisibleOnScreenDuringShow = WindowOf(this)->isVisible();
    }
    void FormHide(TObject*) { Events.push_back("hide"); }
    void CommandClick(TObject*)
    {
        // Recorded before the throw, so that a failing click still leaves its entry.
        Events.push_back("command");
        if (FailWith)
            throw Exception(FailWith);
    }

    explicit TTestForm(TComponent* Owner) : TForm(Owner) {}
    static const TFormClass& FormClass()
    {
        // Built at the first call and kept until the program ends, so the returned reference stays
        // valid. A member that the resource names needs its line here, or building the form fails
        // with a mismatch.
        static const TFormClassOf<TTestForm> Class = FORM_CLASS(TTestForm)
            .Field(PUBLISHED(TTestForm, Greeting))
            .Field(PUBLISHED(TTestForm, Menu))
            .Field(PUBLISHED(TTestForm, Command))
            .Handler(PUBLISHED(TTestForm, FormShow))
            .Handler(PUBLISHED(TTestForm, FormHide))
            .Handler(PUBLISHED(TTestForm, CommandClick));
        return Class;
    }

    std::vector<std::string> Events;
    // Starts as true, so that the test expecting false also fails if FormShow did not run.
    bool VisibleOnScreenDuringShow = true;
    const char* FailWith = nullptr;
};

// Needs no fields or handlers, because building it must already fail on an unknown property in its
// resource.
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner) {}
    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TBrokenForm> Class = FORM_CLASS(TBrokenForm);
        return Class;
    }
};

// Its resource names objects and a handler it lacks, and it names a field the resource lacks.
class TUnboundForm : public TForm {
public:
    TLabel* Greeting = nullptr;
    // The resource has no object of this name, so it is reported; Greeting exists on both sides
    // and is not.
    TLabel* Farewell = nullptr;
    void FormShow(TObject*) {}

    explicit TUnboundForm(TComponent* Owner) : TForm(Owner) {}
    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TUnboundForm> Class = FORM_CLASS(TUnboundForm)
            .Field(PUBLISHED(TUnboundForm, Greeting))
            .Field(PUBLISHED(TUnboundForm, Farewell))
            .Handler(PUBLISHED(TUnboundForm, FormShow));
        return Class;
    }
};

class FormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Application->Title = "Velmora";
        // The first form created becomes the main form, which the close box test relies on.
        Application->CreateForm(Form);
    }
    void TearDown() override
    {
        Form->Hide();
        // The fixture owns the form. With it gone, the next test's form can become the main form
        // again.
        delete Form;
    }

    TTestForm* Form = nullptr;
};

TEST_F(FormsTest, IsBuiltFromItsResourceWithFieldsAndHandlersBound)
{
    EXPECT_EQ(Form->Name, AnsiString("TestForm"));
    // The literal is split because the f of "fung" is a hexadecimal digit and would be read as
    // part of the escape.
    EXPECT_EQ(static_cast<AnsiString>(Form->Caption), AnsiString("Pr\xfc" "fung"));
    ASSERT_NE(Form->Greeting, nullptr);
    EXPECT_EQ(static_cast<AnsiString>(Form->Greeting->Caption), AnsiString("Anzahl:\t%d"));
    EXPECT_EQ(Form->Greeting->Left(), 8);
    EXPECT_EQ(Form->Greeting->Top(), 6);
    EXPECT_EQ(Form->ClientWidth(), 200);
    EXPECT_EQ(Form->ClientHeight(), 100);
    EXPECT_EQ(WindowOf(Form)->menuBar()->actions().size(), 1);
    Form->Command->Click();
    // The whole list is compared, so this also shows that building the form raised no show event.
    EXPECT_EQ(Form->Events, std::vector<std::string>{"command"});
}

TEST_F(FormsTest, ShowEventComesBeforeTheWindowAppearsAndOnlyOnce)
{
    Form->Show();
    EXPECT_FALSE(Form->VisibleOnScreenDuringShow);
    EXPECT_TRUE(WindowOf(Form)->isVisible());
    // The second Show() and the second Hide() find nothing to change and must raise no event: four
    // calls, two entries.
    Form->Show();
    Form->Hide();
    Form->Hide();
    EXPECT_EQ(Form->Events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_FALSE(WindowOf(Form)->isVisible());
}

TEST_F(FormsTest, CloseBoxOfAWindowThatIsNotTheMainWindowHidesIt)
{
    ASSERT_EQ(Application->MainForm(), Form);
    TTestForm* Second = nullptr;
    Application->CreateForm(Second);
    Second->Show();
    WindowOf(Second)->close();
    EXPECT_FALSE(Second->Visible());
    EXPECT_EQ(Second->Events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_FALSE(Application->Terminated());
    // TearDown() deletes just the fixture's own form, so this one has to go here.
    delete Second;
}

TEST_F(FormsTest, FailureInAHandlerIsShownAndTheProgramGoesOn)
{
    Form->Show();
    Form->FailWith = "Datei kaputt";
    TErrorBoxSeen Seen;
    // Set up before the trigger, because the modal box appears and is answered while trigger() is
    // still running.
    ExpectErrorBox(Seen);
    // Goes through the toolkit's action as a real menu choice does, so the exception has to be
    // caught before trigger() returns here.
    ActionOf(Form->Command)->trigger();
    ASSERT_TRUE(Seen.Shown);
    EXPECT_EQ(Seen.Text, QStringLiteral("Datei kaputt."));
    EXPECT_EQ(Seen.Title, QStringLiteral("Velmora"));
    EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(Seen.ButtonCount, 1);
    EXPECT_TRUE(Seen.OkButton);

    Form->FailWith = nullptr;
    ActionOf(Form->Command)->trigger();
    EXPECT_EQ(Form->Events, (std::vector<std::string>{"show", "command", "command"}));
}

TEST(ErrorBox, AddsAFullStopOnlyAfterBytesGreaterThanAFullStop)
{
    // The last byte decides, compared with the full stop, 46: '-' is 45 and gets none, '/' is 47
    // and gets one. The final umlaut is byte 228 and must be compared unsigned, since as a signed
    // value it would be -28 and get none. An empty message has no last byte and stays empty.
    const struct {
        const char* Message;
        const char* Shown;
    } Cases[] = {
        {"Cannot open file /tmp/a.txt", "Cannot open file /tmp/a.txt."},
        {"Schon da.", "Schon da."},
        {"Achtung!", "Achtung!"},
        {"Zitat\"", "Zitat\""},
        {"(Klammer)", "(Klammer)"},
        {"Komma,", "Komma,"},
        {"Strich-", "Strich-"},
        {"Leer ", "Leer "},
        {"Zeile\n", "Zeile\n"},
        {"Zahl 5", "Zahl 5."},
        {"Pfad/", "Pfad/."},
        {"Doppelpunkt:", "Doppelpunkt:."},
        {"Frage?", "Frage?."},
        {"Gr\xfc\xdf" "e \xe4", "Gr\xfc\xdf" "e \xe4."},
        {"", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ErrorBoxText(Case.Message), AnsiString(Case.Shown)) << Case.Message;
}

TEST(ErrorBox, EmptyMessageGivesABoxWithNoText)
{
    Application->Title = "Velmora";
    TErrorBoxSeen Seen;
    ExpectErrorBox(Seen);
    Application->HandleException(Exception(""));
    ASSERT_TRUE(Seen.Shown);
    EXPECT_TRUE(Seen.Text.isEmpty());
    EXPECT_EQ(Seen.Title, QStringLiteral("Velmora"));
}

TEST(CreateForm, ClearsTheGlobalWhenTheFormCannotBeBuilt)
{
    TBrokenForm* Broken = nullptr;
    // Compared again after the failure, to show that the half-built form did not stay among the
    // application's components.
    const int FormsBefore = Application->ComponentCount();
    try {
        Application->CreateForm(Broken);
        FAIL() << "a form with an unknown property was built";
    } catch (const Exception& Failure) {
        // Looks just for the property's name, so the rest of the message may be reworded.
        EXPECT_NE(std::string(Failure.Message.c_str()).find("Colour"), std::string::npos) << Failure.Message.c_str();
    }
    EXPECT_EQ(Broken, nullptr);
    EXPECT_EQ(Application->ComponentCount(), FormsBefore);
}

TEST(CreateForm, NamesEveryMismatchBetweenTheResourceAndTheClass)
{
    TUnboundForm* Unbound = nullptr;
    const int FormsBefore = Application->ComponentCount();
    try {
        Application->CreateForm(Unbound);
        FAIL() << "a form whose resource and class disagree was built";
    } catch (const Exception& Failure) {
        // One exception reports the three kinds of mismatch together, separated by semicolons. The
        // text is compared whole, so the order of the names counts too.
        EXPECT_STREQ(Failure.Message.c_str(),
                     "The form resource of TUnboundForm does not match its class: "
                     "objects without a field Menu, Orphan, Stray; "
                     "event handlers not published FormVanish, GreetingClick; "
                     "fields without an object Farewell");
    }
    EXPECT_EQ(Unbound, nullptr);
    EXPECT_EQ(Application->ComponentCount(), FormsBefore);
}

}
