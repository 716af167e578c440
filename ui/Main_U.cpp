// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Handles the main window: typing into the document and the commands of its menus.

#include "Main_U.h"

#include "About_U.h"
#include "Mydocument.h"
#include "doc_data_U.h"

// Connects the main window to the document as one of its views. Typing reaches the document
// through Content_TMpChange, and UpdateView carries the document's text back into the memo.
// FormShow and FormHide attach and detach the window, and the handlers that use Document_TMDp do
// nothing while it is null.
TMain_TFp* Main_TFp = nullptr;

const TFormClass& TMain_TFp::FormClass()
{
    // Built once, at the first call. A new component or handler needs its entry here as well as
    // its declaration, since the form resource binds them by name.
    static const TFormClassOf<TMain_TFp> Class = FORM_CLASS(TMain_TFp)
        .Field(PUBLISHED(TMain_TFp, Content_TMp))
        .Field(PUBLISHED(TMain_TFp, Menu_TMMp))
        .Field(PUBLISHED(TMain_TFp, Datei1))
        .Field(PUBLISHED(TMain_TFp, ffnen1))
        .Field(PUBLISHED(TMain_TFp, Speichernunter1))
        .Field(PUBLISHED(TMain_TFp, N1))
        .Field(PUBLISHED(TMain_TFp, Beenden1))
        .Field(PUBLISHED(TMain_TFp, N2))
        .Field(PUBLISHED(TMain_TFp, About1))
        .Field(PUBLISHED(TMain_TFp, Open_TODp))
        .Field(PUBLISHED(TMain_TFp, Save_TSDp))
        .Field(PUBLISHED(TMain_TFp, Ansicht1))
        .Field(PUBLISHED(TMain_TFp, DokumentEigenschaften1))
        .Handler(PUBLISHED(TMain_TFp, Content_TMpChange))
        .Handler(PUBLISHED(TMain_TFp, ffnen1Click))
        .Handler(PUBLISHED(TMain_TFp, Speichernunter1Click))
        .Handler(PUBLISHED(TMain_TFp, Beenden1Click))
        .Handler(PUBLISHED(TMain_TFp, DokumentEigenschaften1Click))
        .Handler(PUBLISHED(TMain_TFp, About1Click))
        .Handler(PUBLISHED(TMain_TFp, FormShow))
        .Handler(PUBLISHED(TMain_TFp, FormHide));
    return Class;
}

TMain_TFp::TMain_TFp(TComponent* Owner) : TView(Owner) {}

void TMain_TFp::UpdateView(TDocument* Document)
{
    // The cast gives null for a null document or one of another type; the memo then keeps its
    // text.
    auto* MyDocument = dynamic_cast<TMyDocument*>(Document);
    if (!MyDocument)
        return;
    Content_TMp->Text = MyDocument->GetText();
}

void TMain_TFp::Content_TMpChange(TObject*)
{
    if (!Document_TMDp)
        return;
    Document_TMDp->SetText(Content_TMp->Text);
}

void TMain_TFp::ffnen1Click(TObject*)
{
    if (!Document_TMDp)
        return;
    // False when the user cancels, which leaves the document as it is.
    if (!Open_TODp->Execute())
        return;
    Document_TMDp->LoadFromFile(Open_TODp->FileName);
}

void TMain_TFp::Speichernunter1Click(TObject*)
{
    if (!Document_TMDp)
        return;
    if (!Save_TSDp->Execute())
        return;
    Document_TMDp->SaveToFile(Save_TSDp->FileName);
}

void TMain_TFp::Beenden1Click(TObject*)
{
    // Closing the main window ends the program.
    Close();
}

void ShowOrHideWindow(TObject* Sender, TForm* Window)
{
    auto* Item = dynamic_cast<TMenuItem*>(Sender);
    if (!Item)
        return;
    // The check mark decides, not the window's visibility: after the close box, one click clears
    // the mark and the next shows the window again.
    if (Item->Checked) {
        Item->Checked = false;
        Window->Hide();
    } else {
        Window->Show();
        Item->Checked = true;
    }
}

void TMain_TFp::DokumentEigenschaften1Click(TObject* Sender)
{
    // The pointer is read at the click, because CreateAppForms creates that window after this one.
    ShowOrHideWindow(Sender, DocData_TFp);
}

void TMain_TFp::About1Click(TObject*)
{
    AboutBox->ShowModal();
}

void TMain_TFp::FormShow(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->AttachView(this);
}

void TMain_TFp::FormHide(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->DetachView(this);
}
