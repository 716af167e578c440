#pragma once

#include "Forms.h"

class TDocument;

// A window that shows a document and is told by it to bring itself up to date.
class TView : public TForm {
public:
    explicit TView(TComponent* Owner) : TForm(Owner) {}

    virtual void UpdateView(TDocument* Document) = 0;
};
