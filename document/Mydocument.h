#pragma once

#include "AnsiString.h"
#include "Document.h"

// The editor's document: one text of 8-bit ANSI characters, kept and saved byte for byte.
class TMyDocument : public TDocument {
public:
    TMyDocument();

    // Stores the text and tells the views, but only when it differs from the current one in any
    // byte.
    void SetText(AnsiString Text);
    AnsiString GetText() const;

    // Reads the whole file as the new text, up to its first 0 byte. When it fails, the text and
    // the views are as they were before, even when a view failed to show the new text.
    bool LoadFromFile(AnsiString FileName) override;
    void New() override;
    // Replaces the file's content with the text.
    bool SaveToFile(AnsiString FileName) override;

private:
    AnsiString FText;
};

// The one document of the program: set by the entry point before the first window exists and
// cleared right after the document is deleted. Handlers test it for null before every use.
extern TMyDocument* Document_TMDp;
