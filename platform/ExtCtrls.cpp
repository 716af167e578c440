// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws bevelled panels and shows the JPEG pictures of the embedded resources.

#include "ExtCtrls.h"

#include "Accessibility.h"
#include "Jpeg.h"
#include "Resources.h"
#include "Toolkit.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

TBevelCut BevelFromName(const AnsiString& Name)
{
    if (Name == "bvNone")
        return bvNone;
    if (Name == "bvLowered")
        return bvLowered;
    if (Name == "bvRaised")
        return bvRaised;
    throw Exception("Unknown bevel " + Name);
}

}

class TPanelWidget : public QWidget {
public:
    TBevelCut Outer = bvRaised;
    TBevelCut Inner = bvNone;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        QRect Frame = rect();
        DrawBevel(Painter, Frame, Outer);
        DrawBevel(Painter, Frame, Inner);
    }

private:
    // Light from the top left: a raised bevel is light there and dark at the bottom right, a
    // lowered one the other way round. Frame shrinks by the pixel drawn.
    void DrawBevel(QPainter& Painter, QRect& Frame, TBevelCut Cut) const
    {
        if (Cut == bvNone)
            return;
        const QColor Light = palette().color(QPalette::Light);
        const QColor Shadow = palette().color(QPalette::Dark);
        Painter.setPen(Cut == bvRaised ? Light : Shadow);
        Painter.drawLine(Frame.topLeft(), Frame.topRight());
        Painter.drawLine(Frame.topLeft(), Frame.bottomLeft());
        Painter.setPen(Cut == bvRaised ? Shadow : Light);
        Painter.drawLine(Frame.topRight(), Frame.bottomRight());
        Painter.drawLine(Frame.bottomLeft(), Frame.bottomRight());
        Frame.adjust(1, 1, -1, -1);
    }
};

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner, HandleOf(new TPanelWidget))
{
    FPanel = ToolkitObjectOf<TPanelWidget>(Handle());
}

void TPanel::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "BevelOuter")
        FPanel->Outer = BevelFromName(Value.Text);
    else if (PropertyName == "BevelInner")
        FPanel->Inner = BevelFromName(Value.Text);
    else if (PropertyName == "ParentColor" && Value.AsBoolean())
        return;  // a widget takes its parent's colours unless given its own
    else
        TControl::SetProperty(PropertyName, Value);
}

class TImageWidget : public TAccessiblePictureWidget {
public:
    QImage Picture;
    bool Stretch = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (Stretch)
            Painter.drawImage(rect(), Picture);  // fills the control; proportions are not kept
        else
            Painter.drawImage(0, 0, Picture);
    }
};

TImage::TImage(TComponent* AOwner) : TControl(AOwner, HandleOf(new TImageWidget))
{
    FImage = ToolkitObjectOf<TImageWidget>(Handle());
}

void TImage::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Picture") {
        FImage->Picture = DecodeJpeg(FindResource(Value.Text), Value.Text);
        FImage->update();
    } else if (PropertyName == "Stretch") {
        FImage->Stretch = Value.AsBoolean();
        FImage->update();
    } else {
        TControl::SetProperty(PropertyName, Value);
    }
}
