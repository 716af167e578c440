// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the bevelled panel and the image control that shows an embedded JPEG picture.

#pragma once

#include "Controls.h"

class TPanelWidget;
class TImageWidget;

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A frame for other controls, drawn as an outer and an inner bevel of one pixel each, in the
// colour of its parent. Its children are placed relative to its top left corner.
class TPanel : public TControl {
public:
    explicit TPanel(TComponent* AOwner);

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;

private:
    TPanelWidget* FPanel;
};

// A picture from the embedded resources; Picture names a JPEG resource, which is decoded as soon
// as it is assigned, so a damaged picture fails the building of its form.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;

private:
    TImageWidget* FImage;
};
