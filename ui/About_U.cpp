// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the About box and hands the help page's address to the desktop's opener.

#include "About_U.h"

#include "ShellApi.h"

TAboutBox* AboutBox = nullptr;

const TFormClass& TAboutBox::FormClass()
{
    static const TFormClassOf<TAboutBox> Class = FORM_CLASS(TAboutBox)
        .Field(PUBLISHED(TAboutBox, Panel1))
        .Field(PUBLISHED(TAboutBox, ProgramIcon))
        .Field(PUBLISHED(TAboutBox, ProductName))
        .Field(PUBLISHED(TAboutBox, Version))
        .Field(PUBLISHED(TAboutBox, Copyright))
        .Field(PUBLISHED(TAboutBox, Comments))
        .Field(PUBLISHED(TAboutBox, OKButton))
        .Handler(PUBLISHED(TAboutBox, CommentsClick));
    return Class;
}

TAboutBox::TAboutBox(TComponent* Owner) : TForm(Owner) {}

// The link names the help page installed beside the program (HELP_PAGE, relative to the
// executable's folder), so it is known only when the program runs. A deep install folder gives an
// address longer than the designed two lines: the box then grows below the link, so that the
// address is shown whole.
void TAboutBox::Loaded()
{
    TForm::Loaded();
    const int DesignedHeight = Comments->Height();
    Comments->Caption = ProgramFileAddress(HELP_PAGE);
    const int Growth = Comments->Height() - DesignedHeight;
    if (Growth > 0) {
        Panel1->SetBounds(Panel1->Left(), Panel1->Top(), Panel1->Width(), Panel1->Height() + Growth);
        OKButton->SetBounds(OKButton->Left(), OKButton->Top() + Growth, OKButton->Width(), OKButton->Height());
        SetClientHeight(ClientHeight() + Growth);
    }
}

// The link's caption is the help address, so what the box shows is what it opens. Whether the
// opener managed is of no concern here: the box stays open either way.
void TAboutBox::CommentsClick(TObject*)
{
    const AnsiString HelpAddress = Comments->Caption;
    ShellExecuteA(nullptr, "open", HelpAddress.c_str(), "", "", SW_SHOW);
}
