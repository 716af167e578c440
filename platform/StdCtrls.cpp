// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the label and the push button on the toolkit's widgets.

#include "StdCtrls.h"

#include "Accessibility.h"
#include "Application.h"
#include "QtConvert.h"
#include "Toolkit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>

class TLabelWidget : public TAccessibleLabelWidget {
public:
    explicit TLabelWidget(TLabel* Label) : FLabel(Label) {}

    QString Caption() const override { return Text; }
    bool IsLink() const override { return static_cast<bool>(FLabel->OnClick); }
    void Activate() override { DispatchEvent(FLabel->OnClick, FLabel); }

    void SetText(const QString& Caption)
    {
        const QString Previous = Text;
        Text = Caption;
        CaptionChanged(Previous);
    }

    QString Text;
    bool WordWrap = false;

    QTextOption Options() const
    {
        QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
        Option.setTabStopDistance(8.0 * fontMetrics().averageCharWidth());
        Option.setWrapMode(WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        return Option;
    }

    QSize TextSize() const
    {
        const int TabStop = 8 * fontMetrics().averageCharWidth();
        return fontMetrics().size(Qt::TextSingleLine | Qt::TextExpandTabs, Text, TabStop);
    }

    // The height of the caption wrapped at the label's width, laid out as drawText lays it out
    // in paintEvent: lines one below the other with the font's leading between them.
    int WrappedTextHeight() const
    {
        QString Lines = Text;
        Lines.replace(QLatin1Char('\n'), QChar::LineSeparator);  // as drawText breaks lines
        QTextLayout Layout(Lines, font());
        Layout.setTextOption(Options());
        const qreal Leading = fontMetrics().leading();
        qreal Height = -Leading;
        Layout.beginLayout();
        for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
            Line.setLineWidth(width());
            Height += Leading + Line.height();
        }
        Layout.endLayout();
        return qCeil(Height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(QRectF(rect()), Text, Options());
        if (hasFocus()) {
            QStyleOptionFocusRect Focus;
            Focus.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &Painter, this);
        }
    }

    // A link reached with Tab opens with Space or Enter; any other key, Enter included on a
    // label that is no link, goes on to the form.
    void keyPressEvent(QKeyEvent* Event) override
    {
        const int Key = Event->key();
        if (IsLink() && (Key == Qt::Key_Space || Key == Qt::Key_Return || Key == Qt::Key_Enter))
            Activate();
        else
            Event->ignore();
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            Activate();
    }

private:
    TLabel* FLabel;
};

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, HandleOf(new TLabelWidget(this)))
{
    FLabel = ToolkitObjectOf<TLabelWidget>(Handle());
}

void TLabel::SetCaption(const AnsiString& Text)
{
    if (Text == FCaption)
        return;
    FCaption = Text;
    FLabel->SetText(ToQString(Text));
    FitToCaption();
    FLabel->update();
}

void TLabel::FitToCaption()
{
    if (!FAutoSize)
        return;
    if (!FWordWrap)
        FLabel->resize(FLabel->TextSize());
    else
        FLabel->resize(FLabel->width(), std::max(FLabel->height(), FLabel->WrappedTextHeight()));
}

void TLabel::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Caption") {
        // Sized in Loaded: the resource names the font and the wrapping only after the caption.
        FCaption = Value.Text;
        FLabel->Text = ToQString(Value.Text);
    } else if (PropertyName == "AutoSize")
        FAutoSize = Value.AsBoolean();
    else if (PropertyName == "WordWrap")
        FLabel->WordWrap = FWordWrap = Value.AsBoolean();
    else
        TControl::SetProperty(PropertyName, Value);
}

void TLabel::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnClick") {
        OnClick = Handler;
        FLabel->setFocusPolicy(Qt::TabFocus);  // a label that acts on a click is a link, reached with Tab
    } else
        TControl::SetEvent(EventName, Handler);
}

void TLabel::Loaded()
{
    FitToCaption();  // the font is known only now
}

namespace {

QPushButton* PushButtonOf(const TButton* Button)
{
    return ToolkitObjectOf<QPushButton>(Button->Handle());
}

}

TButton::TButton(TComponent* AOwner) : TControl(AOwner, HandleOf(new QPushButton))
{
    QObject::connect(PushButtonOf(this), &QPushButton::clicked, [this] { DispatchCall([this] { Click(); }); });
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
    if (ModalResult != mrNone)
        if (auto* Form = dynamic_cast<TModalResultTarget*>(Owner()))
            Form->SetModalResult(ModalResult);
}

void TButton::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Caption")
        PushButtonOf(this)->setText(ToQString(Value.Text));
    else if (PropertyName == "Default") {
        FDefault = Value.AsBoolean();
        PushButtonOf(this)->setDefault(FDefault);
    } else if (PropertyName == "ModalResult")
        ModalResult = Value.AsInteger();
    else
        TControl::SetProperty(PropertyName, Value);
}

void TButton::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnClick")
        OnClick = Handler;
    else
        TControl::SetEvent(EventName, Handler);
}
