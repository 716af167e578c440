// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as start-up leaves it: the document, the windows created in their order, the main
// window shown and attached. Tear-down follows the program's end: the document goes first, then
// the windows, last created first.

#pragma once

#include "About_U.h"
#include "AppForms.h"
#include "ByteTexts.h"
#include "FileFixtures.h"
#include "GuiDriver.h"
#include "Lifecycle.h"
#include "Main_U.h"
#include "Mydocument.h"
#include "RecordingView.h"
#include "doc_data_U.h"

#include <gtest/gtest.h>

#include "EditControl.h"

class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Application->Title = "Velmora";
        Document_TMDp = new TMyDocument;
        CreateAppForms();
        Main_TFp->Show();
        ProcessEvents();
    }

    void TearDown() override
    {
        delete Document_TMDp;
        Document_TMDp = nullptr;
        DestroyForms();
    }

    TEditControl* Editor() const { return static_cast<TEditControl*>(WidgetOf(Main_TFp->Content_TMp)); }
    AnsiString DocumentText() const { return Document_TMDp->GetText(); }
    AnsiString EditorText() const { return Main_TFp->Content_TMp->Text; }
    long Caret() const { return Editor()->Selection().Caret; }

    TTempFolder Folder;
};
