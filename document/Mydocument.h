// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the editor's document, one text of ANSI characters, and its one instance.

#pragma once

#include "AnsiString.h"
#include "Document.h"
#include "SysUtils.h"

#include <cstdint>

// Raised by a load whose file held a 0 byte, after the text before it has been stored and shown:
// the rest of the file is not in the text, and a save would not write it.
class EZeroByteInFile : public Exception {
public:
    EZeroByteInFile(const AnsiString& FileName, std::int64_t Position, std::int64_t FileSize);
};

// The editor's document: one text of 8-bit ANSI characters, kept and saved byte for byte.
class TMyDocument : public TDocument {
public:
    TMyDocument();

    // Stores the text and tells the views, but only when it differs from the current one in any
    // byte.
    void SetText(AnsiString Text);
    AnsiString GetText() const;

    // Reads the whole file as the new text, up to its first 0 byte. When it fails, the text and
    // the views are as they were before, even when a view failed to show the new text. A file cut
    // at a 0 byte loads the text before it, then raises EZeroByteInFile once the file is closed.
    bool LoadFromFile(AnsiString FileName) override;
    void New() override;
    // Replaces the file's content with the text.
    bool SaveToFile(AnsiString FileName) override;

private:
    void ShowLoaded(AnsiString Loaded);

    AnsiString FText;
};

// The one document of the program: set by the entry point before the first window exists and
// cleared right after the document is deleted. Handlers test it for null before every use.
extern TMyDocument* Document_TMDp;
