// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the common part of every control: its widget, bounds, font and children.

#include "Controls.h"

#include "QtConvert.h"
#include "Toolkit.h"

#include <QHBoxLayout>
#include <QWidget>

QWidget* WidgetOf(const TControl* Control)
{
    return ToolkitObjectOf<QWidget>(Control->Handle());
}

QWidget* ClientWidgetOf(const TControl* Control)
{
    return ToolkitObjectOf<QWidget>(Control->ClientHandle());
}

TControl::TControl(TComponent* AOwner, TToolkitObject* Widget) : TComponent(AOwner), FWidget(Widget)
{
    // A parent widget deletes its children with it. Clearing the handle then keeps the destructor
    // from deleting the same widget again.
    QObject::connect(WidgetOf(this), &QObject::destroyed, [this] { FWidget = nullptr; });
}

TControl::~TControl()
{
    // Runs before the base class frees the owned components. Controls whose widgets lie inside
    // this one have their handles cleared by this deletion, and are themselves deleted afterwards.
    delete WidgetOf(this);
}

// Position and size are read from the widget each time, so changes made by a layout or the user
// are seen without a copy to keep in step.
int TControl::Left() const { return WidgetOf(this)->x(); }
int TControl::Top() const { return WidgetOf(this)->y(); }
int TControl::Width() const { return WidgetOf(this)->width(); }
int TControl::Height() const { return WidgetOf(this)->height(); }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    WidgetOf(this)->setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TControl::AlignToClient()
{
    QWidget* Widget = WidgetOf(this);
    QWidget* Parent = Widget->parentWidget();
    // Without a parent there is nothing to fill, and the request is not remembered: InsertChild()
    // has to place the control before its alignment is set.
    if (!Parent)
        return;
    // The layout is made once per parent. A second aligned control joins the same layout and
    // shares the width with the first, side by side.
    if (!Parent->layout()) {
        auto* Layout = new QHBoxLayout(Parent);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);
    }
    Parent->layout()->addWidget(Widget);
}

namespace {

// "MS Sans Serif" is not on a Linux desktop: the nearest is the default sans font at the same
// pixel height.
QString FontFamily(const AnsiString& Name)
{
    return Name == "MS Sans Serif" ? QStringLiteral("Sans Serif") : ToQString(Name);
}

void SetFontProperty(QWidget* Widget, const AnsiString& PropertyName, const TPropertyValue& Value)
{
    // Works on a copy of the current font and changes one trait, so name, height and style can
    // arrive one after another without undoing each other.
    QFont Font = Widget->font();
    if (PropertyName == "Font.Name") {
        Font.setFamily(FontFamily(Value.Text));
    } else if (PropertyName == "Font.Height") {
        // A negative height is the character height in pixels, as designed at 96 dots per inch.
        const int Height = Value.AsInteger();
        // The sign is dropped: -11 and 11 both give a font of 11 pixels.
        Font.setPixelSize(Height < 0 ? -Height : Height);
    } else if (PropertyName == "Font.Style") {
        // Styles are only switched on here; an empty set leaves the font as it was.
        for (const AnsiString& Style : Value.Items) {
            if (Style == "fsBold")
                Font.setBold(true);
            else if (Style == "fsUnderline")
                Font.setUnderline(true);
            else if (Style == "fsItalic")
                Font.setItalic(true);
            else
                throw Exception("Unknown font style " + Style);
        }
    } else if (PropertyName == "Font.Color") {
        QPalette Palette = Widget->palette();
        // Labels draw their text with the first of these palette roles and edit fields with the
        // second, so both are set.
        Palette.setColor(QPalette::WindowText, ColorFromName(Value.Text));
        Palette.setColor(QPalette::Text, ColorFromName(Value.Text));
        Widget->setPalette(Palette);
        // The colour lives in the palette, so there is no changed font to set below.
        return;
    } else if (PropertyName == "Font.Charset") {
        return;  // every font here covers the ANSI code page
    }
    Widget->setFont(Font);
}

}

void TControl::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    QWidget* Widget = WidgetOf(this);
    if (PropertyName == "Left")
        Widget->move(Value.AsInteger(), Widget->y());
    else if (PropertyName == "Top")
        Widget->move(Widget->x(), Value.AsInteger());
    else if (PropertyName == "Width")
        Widget->resize(Value.AsInteger(), Widget->height());
    else if (PropertyName == "Height")
        Widget->resize(Widget->width(), Value.AsInteger());
    else if (PropertyName == "Align" && Value.Text == "alClient")
        AlignToClient();
    else if (PropertyName == "Font.Name" || PropertyName == "Font.Height" || PropertyName == "Font.Style" ||
             PropertyName == "Font.Color" || PropertyName == "Font.Charset")
        SetFontProperty(Widget, PropertyName, Value);
    else if (PropertyName == "Color") {
        QPalette Palette = Widget->palette();
        Palette.setColor(QPalette::Window, ColorFromName(Value.Text));
        Widget->setPalette(Palette);
    } else if (PropertyName == "Cursor")
        Widget->setCursor(Value.Text == "crHandPoint" ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (PropertyName == "Hint")
        Widget->setAccessibleName(ToQString(Value.Text));  // what a screen reader calls the control
    else if (PropertyName == "TabOrder" || PropertyName == "ParentFont")
        return;  // tab order follows creation order; fonts are inherited unless set
    else
        TComponent::SetProperty(PropertyName, Value);
}

// The child goes into the client widget, which may be an area inside this control's own widget.
// From then on that widget also deletes the child's widget when it goes, a case the constructor's
// handler covers. Owner and parent are separate: this does not change which component owns the
// child.
void TControl::InsertChild(TComponent* Child)
{
    // Components without a window (menus, dialogs) need no place.
    if (auto* ChildControl = dynamic_cast<TControl*>(Child))
        WidgetOf(ChildControl)->setParent(ClientWidgetOf(this));
}
