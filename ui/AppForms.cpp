// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the program's windows, in the order of their creation.
#include "AppForms.h"

#include "About_U.h"
#include "Main_U.h"
#include "doc_data_U.h"

void CreateAppForms()
{
    Application->CreateForm(Main_TFp);
    Application->CreateForm(AboutBox);
    Application->CreateForm(DocData_TFp);
}
