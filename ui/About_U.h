// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the About box.

#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// The About box: name, version, picture, a short description and the link to the help page.
class TAboutBox : public TForm {
public:  // published: bound by name from the form resource
    TPanel* Panel1 = nullptr;
    TImage* ProgramIcon = nullptr;
    TLabel* ProductName = nullptr;
    TLabel* Version = nullptr;
    TLabel* Copyright = nullptr;
    TLabel* Comments = nullptr;
    TButton* OKButton = nullptr;
    void CommentsClick(TObject* Sender);

public:
    explicit TAboutBox(TComponent* Owner);
    void Loaded() override;

    static const TFormClass& FormClass();
};

extern TAboutBox* AboutBox;
