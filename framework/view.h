// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the base class of every view: a window that shows a document and is told by it to update.

#pragma once

#include "Forms.h"

class TDocument;

// A window that shows a document and is told by it to bring itself up to date.
class TView : public TForm {
public:
    explicit TView(TComponent* Owner) : TForm(Owner) {}

    virtual void UpdateView(TDocument* Document) = 0;
};
