// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point: makes the document and the windows, runs the loop, then frees the document.

#include "AppForms.h"
#include "Forms.h"
#include "Mydocument.h"
#include "WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Document_TMDp = new TMyDocument;
    try {
        Application->Initialize();
        Application->Title = "Velmora";
        CreateAppForms();  // hidden, in the order ui/AppForms.cpp lists them
        Application->Run();
    } catch (Exception& Failure) {
        Application->ShowException(Failure);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    delete Document_TMDp;
    Document_TMDp = nullptr;
    return 0;
}
