// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers forms built from their form resources and their form classes, and with them the application.

#pragma once

#include "Application.h"
#include "Controls.h"

#include <map>
#include <new>
#include <string>

class TButton;
class TForm;
class TMainMenu;

enum TBorderStyle { bsSizeable, bsSingle, bsDialog };
enum TPosition { poDesigned, poScreenCenter };

// What the form reader needs to know of a form class: its name in the form resource, and its
// published fields and handlers, which it binds by name.
class TFormClass {
public:
    explicit TFormClass(const char* AClassName) : ClassName(AClassName) {}

    AnsiString ClassName;
    std::map<std::string, std::function<bool(TForm&, TComponent*)>> Fields;
    std::map<std::string, std::function<TNotifyEvent(TForm&)>> Handlers;
};

// The table of a form class: FormClass() returns a TFormClassOf<F> with an entry for each published
// field and handler. FORM_CLASS and PUBLISHED take each name from the class itself, so the name that
// the form resource must use is written once in the table, and a misspelt one does not compile:
//     static const TFormClassOf<TMain_TFp> Class = FORM_CLASS(TMain_TFp)
//         .Field(PUBLISHED(TMain_TFp, Content_TMp))
//         .Handler(PUBLISHED(TMain_TFp, FormShow));
#define FORM_CLASS(Class) TFormClassOf<Class>(#Class)
#define PUBLISHED(Class, Member) #Member, &Class::Member

template <class F>
class TFormClassOf : public TFormClass {
public:
    explicit TFormClassOf(const char* AClassName) : TFormClass(AClassName) {}

    template <class C>
    TFormClassOf& Field(const char* Name, C* F::*Member)
    {
        Fields[Name] = [Member](TForm& Form, TComponent* Component) {
            C* Typed = dynamic_cast<C*>(Component);
            if (Typed)
                static_cast<F&>(Form).*Member = Typed;
            return Typed != nullptr;
        };
        return *this;
    }

    TFormClassOf& Handler(const char* Name, void (F::*Method)(TObject*))
    {
        Handlers[Name] = [Method](TForm& Form) {
            F* Self = &static_cast<F&>(Form);
            return TNotifyEvent([Self, Method](TObject* Sender) { (Self->*Method)(Sender); });
        };
        return *this;
    }
};

// A top-level window built from its form resource.
class TForm : public TControl, public TModalResultTarget, public TApplicationForm {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Makes the form visible in its normal state as the active window; OnShow runs before it
    // appears. Showing a shown form only restores it and brings it to the front.
    void Show() override;
    // Runs OnHide and hides the form; hiding a hidden form does nothing.
    void Hide();
    // The main form's close ends the application without hiding it; any other form is hidden.
    void Close();
    // Shows the form modally and returns its modal result once it is set.
    int ShowModal();
    bool Visible() const { return FVisible; }
    bool Modal() const { return FModalLoop != nullptr; }

    int GetModalResult() const { return FModalResult; }
    void SetModalResult(const int& Result) override;
    TProperty<TForm, int, &TForm::GetModalResult, &TForm::SetModalResult> ModalResult{this};

    AnsiString GetCaption() const;
    void SetCaption(const AnsiString& Text);
    TProperty<TForm, AnsiString, &TForm::GetCaption, &TForm::SetCaption> Caption{this};

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    TToolkitObject* ClientHandle() const override { return FClient; }
    int ClientWidth() const;
    int ClientHeight() const;
    // Gives the client area a new height; a form with a fixed frame keeps it fixed.
    void SetClientHeight(int Height);
    // Keeps the designed client width while every control fits in it; otherwise widens the client
    // area to hold them all whole, with the left margin of the leftmost one repeated on the right.
    // The window keeps its left edge.
    void FitClientWidthToControls();

    // Hides the window on the screen without any event: the first step of the exit processing.
    void HideOnScreen();
    // Called by the window when the close box or the window manager closes it.
    void CloseRequested();
    // Called by the window for Enter: the default button is pressed.
    void PressDefaultButton();

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler) override;
    void Loaded() override;

private:
    void ApplyBorderStyle();
    void SetClientWidth(int Width);
    void CenterOnScreen();
    void BelongToMainForm();
    TButton* DefaultButton() const;

    TToolkitObject* FClient;     // a widget
    bool FVisible = false;
    bool FShownBefore = false;
    int FModalResult = mrNone;
    TToolkitObject* FModalLoop = nullptr;  // the event loop of ShowModal
    TBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    AnsiString FMenuName;
    int FClientWidth = 0;  // as designed
    int FClientHeight = 0;
};

// Builds the form's components from its resource and binds them; defined in FormReader.cpp.
void ReadForm(TForm& Form, const TFormClass& Class);

// Here rather than in Application.h: it builds the form, and forms stand above the application.
template <class F>
void TApplication::CreateForm(F*& Reference)
{
    void* Memory = ::operator new(sizeof(F));
    Reference = static_cast<F*>(Memory);
    try {
        new (Memory) F(this);
    } catch (...) {
        ::operator delete(Memory);
        Reference = nullptr;
        throw;
    }
    try {
        ReadForm(*Reference, F::FormClass());
    } catch (...) {
        delete Reference;
        Reference = nullptr;
        throw;
    }
    FormCreated(Reference);
}
