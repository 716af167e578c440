// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the open and save dialogs, which offer the name last chosen again.

#pragma once

#include "Component.h"

// The common part of the open and the save dialog: the toolkit's own file dialog, so it looks and
// behaves the same on every desktop. Each dialog offers the file name last chosen in it again. It
// tells files' types and icons from their names alone, so it never waits for a file's content.
class TFileDialog : public TComponent {
public:
    enum TKind { OpenFile, SaveFile };
    TFileDialog(TComponent* AOwner, TKind Kind);

    // The file system's bytes of the name, whatever script or bytes it is in: no text of the code
    // page. The file streams take it as it is.
    AnsiString FileName;
    AnsiString Filter;      // "Description|*.ext" pairs, separated by '|'
    // "*.txt" or "txt": added to a name typed without an extension; the open dialog adds it only
    // when no file of the name as typed exists.
    AnsiString DefaultExt;
    int FilterIndex = 1;

    // Runs the dialog modally; false when the user cancels. A name typed with a wildcard shows the
    // files it matches and leaves the dialog open. The list holds every file of the folder, also
    // those whose names are not UTF-8 (shown with U+FFFD for each such byte), and a file chosen in
    // it is that file. A name typed as the dialog shows names is that file, also where its name is
    // spelt decomposed or is not UTF-8; a name typed that several files show as raises EFOpenError
    // or EFCreateError.
    bool Execute();

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;

private:
    TKind FKind;
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TFileDialog(AOwner, OpenFile) {}
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TFileDialog(AOwner, SaveFile) {}
};
