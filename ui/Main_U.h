// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the main window, the editing view of the document with its file menu.

#pragma once

#include "Dialogs.h"
#include "Memo.h"
#include "Menus.h"
#include "view.h"

// The main window: the editing view of the document, with the file menu.
class TMain_TFp : public TView {
public:  // published: bound by name from the form resource
    TMemo* Content_TMp = nullptr;
    TMainMenu* Menu_TMMp = nullptr;
    TMenuItem* Datei1 = nullptr;
    TMenuItem* ffnen1 = nullptr;
    TMenuItem* Speichernunter1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Beenden1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* About1 = nullptr;
    TOpenDialog* Open_TODp = nullptr;
    TSaveDialog* Save_TSDp = nullptr;
    TMenuItem* Ansicht1 = nullptr;
    TMenuItem* DokumentEigenschaften1 = nullptr;
    void Content_TMpChange(TObject* Sender);
    void ffnen1Click(TObject* Sender);
    void Speichernunter1Click(TObject* Sender);
    void Beenden1Click(TObject* Sender);
    void DokumentEigenschaften1Click(TObject* Sender);
    void About1Click(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);

public:
    explicit TMain_TFp(TComponent* Owner);
    void UpdateView(TDocument* Document) override;

    static const TFormClass& FormClass();
};

extern TMain_TFp* Main_TFp;

// What a check item of the Ansicht menu does when chosen: the item that sent the click shows the
// window and gets its check mark, or, when checked, loses it and hides the window. The window's
// own close box leaves the check mark set.
void ShowOrHideWindow(TObject* Sender, TForm* Window);
