#include "Main_U.h"

#include "About_U.h"
#include "Mydocument.h"
#include "doc_data_U.h"

TMain_TFp* Main_TFp = nullptr;

const TFormClass& TMain_TFp::FormClass()
{
    static const TFormClassOf<TMain_TFp> Class = TFormClassOf<TMain_TFp>("TMain_TFp")
        .Field("Content_TMp", &TMain_TFp::Content_TMp)
        .Field("Menu_TMMp", &TMain_TFp::Menu_TMMp)
        .Field("Datei1", &TMain_TFp::Datei1)
        .Field("ffnen1", &TMain_TFp::ffnen1)
        .Field("Speichernunter1", &TMain_TFp::Speichernunter1)
        .Field("N1", &TMain_TFp::N1)
        .Field("Beenden1", &TMain_TFp::Beenden1)
        .Field("N2", &TMain_TFp::N2)
        .Field("About1", &TMain_TFp::About1)
        .Field("Open_TODp", &TMain_TFp::Open_TODp)
        .Field("Save_TSDp", &TMain_TFp::Save_TSDp)
        .Field("Ansicht1", &TMain_TFp::Ansicht1)
        .Field("DokumentEigenschaften1", &TMain_TFp::DokumentEigenschaften1)
        .Handler("Content_TMpChange", &TMain_TFp::Content_TMpChange)
        .Handler("ffnen1Click", &TMain_TFp::ffnen1Click)
        .Handler("Speichernunter1Click", &TMain_TFp::Speichernunter1Click)
        .Handler("Beenden1Click", &TMain_TFp::Beenden1Click)
        .Handler("DokumentEigenschaften1Click", &TMain_TFp::DokumentEigenschaften1Click)
        .Handler("About1Click", &TMain_TFp::About1Click)
        .Handler("FormShow", &TMain_TFp::FormShow)
        .Handler("FormHide", &TMain_TFp::FormHide);
    return Class;
}

TMain_TFp::TMain_TFp(TComponent* Owner) : TView(Owner) {}

void TMain_TFp::UpdateView(TDocument* Document)
{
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
    Close();
}

void TMain_TFp::DokumentEigenschaften1Click(TObject* Sender)
{
    auto* Item = dynamic_cast<TMenuItem*>(Sender);
    if (!Item)
        return;
    if (Item->Checked) {
        Item->Checked = false;
        DocData_TFp->Hide();
    } else {
        DocData_TFp->Show();
        Item->Checked = true;
    }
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
