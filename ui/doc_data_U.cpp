// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the document's character and word counts in the statistics window.

#include "doc_data_U.h"

#include "Mydocument.h"

AnsiString CharCountFormat = "Anzahl Zeichen:\t%d";
AnsiString WordCountFormat = "Anzahl W\xf6rter:\t%d";

TDocData_TFp* DocData_TFp = nullptr;

const TFormClass& TDocData_TFp::FormClass()
{
    static const TFormClassOf<TDocData_TFp> Class = FORM_CLASS(TDocData_TFp)
        .Field(PUBLISHED(TDocData_TFp, CharCount_TLp))
        .Field(PUBLISHED(TDocData_TFp, WordCount_TLp))
        .Handler(PUBLISHED(TDocData_TFp, FormHide))
        .Handler(PUBLISHED(TDocData_TFp, FormShow));
    return Class;
}

TDocData_TFp::TDocData_TFp(TComponent* Owner) : TView(Owner) {}

void TDocData_TFp::UpdateView(TDocument* Document)
{
    auto* MyDocument = dynamic_cast<TMyDocument*>(Document);
    if (!MyDocument)
        return;
    CharCount_TLp->Caption = Format(CharCountFormat.c_str(), MyDocument->GetText().Length());
    WordCount_TLp->Caption = Format(WordCountFormat.c_str(), CountWords(MyDocument->GetText()));
    FitClientWidthToControls();  // a long count must not be cut off at the window's edge
}

int TDocData_TFp::CountWords(AnsiString Text)
{
    return ::CountWords(Text);
}

void TDocData_TFp::FormShow(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->AttachView(this);
}

void TDocData_TFp::FormHide(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->DetachView(this);
}
