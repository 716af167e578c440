// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the open and save dialogs, which offer the name last chosen again.

#pragma once

#include "Component.h"

// The common part of the open and the save dialog: the toolkit's own file dialog, so it looks and
// behaves the same on every desktop. Each dialog offers the file name last chosen in it again.
class TFileDialog : public TComponent {
public:
    enum TKind { OpenFile, SaveFile };
    TFileDialog(TComponent* AOwner, TKind Kind);

    AnsiString FileName;
    AnsiString Filter;      // "Description|*.ext" pairs, separated by '|'
    // "*.txt" or "txt": added to a name typed without an extension; the open dialog adds it only
    // when no file of the name as typed exists.
    AnsiString DefaultExt;
    int FilterIndex = 1;

    // Runs the dialog modally; false when the user cancels. A name typed with a wildcard shows the
    // files it matches and leaves the dialog open. A chosen name that the code page can't hold
    // raises EFOpenError or EFCreateError, naming it as the code page has it.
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
