// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the label and the push button.

#pragma once

#include "Controls.h"

class TLabelWidget;

// A line of text that sizes itself to its caption, with tab stops every eight average character
// widths from its left edge. A wrapping label keeps its width and grows in height when its caption
// needs more lines than it has room for; a word longer than a line is broken anywhere.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);

    AnsiString GetCaption() const { return FCaption; }
    // Does nothing when the caption already holds exactly these bytes.
    void SetCaption(const AnsiString& Text);
    TProperty<TLabel, AnsiString, &TLabel::GetCaption, &TLabel::SetCaption> Caption{this};

    TNotifyEvent OnClick;

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler) override;
    void Loaded() override;

private:
    void FitToCaption();

    AnsiString FCaption;
    bool FAutoSize = true;
    bool FWordWrap = false;
    TLabelWidget* FLabel;
};

// A push button; one with a modal result closes its modal form with that result.
class TButton : public TControl {
public:
    explicit TButton(TComponent* AOwner);

    bool Default() const { return FDefault; }
    int ModalResult = 0;
    TNotifyEvent OnClick;
    // Presses the button as the user does.
    void Click();

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler) override;

private:
    bool FDefault = false;
};
