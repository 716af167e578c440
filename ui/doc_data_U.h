// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the statistics window, the document's second view.

#pragma once

#include "AnsiString.h"
#include "StdCtrls.h"
#include "WordCount.h"  // CountWords, which the window uses and its callers may too
#include "view.h"

// The statistics window: the document's second view, showing its character and word counts.
class TDocData_TFp : public TView {
public:  // published: bound by name from the form resource
    TLabel* CharCount_TLp = nullptr;
    TLabel* WordCount_TLp = nullptr;
    void FormHide(TObject* Sender);
    void FormShow(TObject* Sender);

public:
    explicit TDocData_TFp(TComponent* Owner);
    void UpdateView(TDocument* Document) override;

    static const TFormClass& FormClass();

private:
    int CountWords(AnsiString Text);
};

extern TDocData_TFp* DocData_TFp;

// The formats of the two labels' captions.
extern AnsiString CharCountFormat;
extern AnsiString WordCountFormat;
