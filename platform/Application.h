// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the application object, its error box and the dispatch that ends every failure there.

#pragma once

#include "Component.h"
#include "SysUtils.h"

// Calls a handler of the system where the toolkit calls into the layer: nothing may pass back
// into the toolkit, so a failure goes to the application's error box and the program goes on.
void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender);
void DispatchCall(const std::function<void()>& Call);

// A form as the application sees it: the first one created is the main form, shown when the
// message loop starts. The application sits below the controls, which dispatch through it, so it
// knows the forms above them only through this.
class TApplicationForm {
public:
    virtual void Show() = 0;

protected:
    ~TApplicationForm() = default;
};

// The application object: its title, its windows, the message loop and the error box.
class TApplication : public TComponent {
public:
    TApplication();

    // Makes the resource MAINICON.png, where the program has one, the icon of every window
    // without an icon of its own, with the larger sizes MAINICON-SIZE.png beside it.
    void Initialize();
    AnsiString Title;

    // Sets Reference before the form's construction runs and back to null if it fails. Defined
    // in Forms.h, beside the form reader it calls.
    template <class F>
    void CreateForm(F*& Reference);
    TApplicationForm* MainForm() const { return FMainForm; }
    // The first form created is the main form; forms tell the application when they go.
    void FormDestroyed(TApplicationForm* Form);

    // Shows the main form, then runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    void HandleException(const Exception& Failure);
    void ShowException(const Exception& Failure);

private:
    void FormCreated(TApplicationForm* Form);

    TApplicationForm* FMainForm = nullptr;
    bool FTerminated = false;
};

extern TApplication* Application;

// The text of the error box for a message: a full stop is added when the message is not empty
// and its last byte is greater than '.'.
AnsiString ErrorBoxText(const AnsiString& Message);
