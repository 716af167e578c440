// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the label and the push button on the toolkit's widgets.

#include "StdCtrls.h"

#include "Accessibility.h"
#include "Application.h"
#include "QtConvert.h"
#include "Toolkit.h"

#include <QApplication>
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
#include <cmath>
#include <memory>

namespace {

// The relative luminance of a colour on the sRGB screen, 0 for black to 1 for white.
double Luminance(const QColor& Color)
{
    const auto Linear = [](double Channel) {
        return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) + 0.0722 * Linear(Color.blueF());
}

// How far two colours stand apart, from 1 : 1 for the same colour to 21 : 1 for black on white.
double ContrastRatio(const QColor& One, const QColor& Other)
{
    const double OneLuminance = Luminance(One);
    const double OtherLuminance = Luminance(Other);
    const double Lighter = std::max(OneLuminance, OtherLuminance);
    const double Darker = std::min(OneLuminance, OtherLuminance);
    return (Lighter + 0.05) / (Darker + 0.05);
}

}

class TLabelWidget : public TAccessibleLabelWidget {
public:
    explicit TLabelWidget(TLabel* Label) : FLabel(Label) {}

    QString Caption() const override { return Text; }
    bool IsLink() const override { return static_cast<bool>(FLabel->OnClick); }
    void Activate() override { DispatchEvent(FLabel->OnClick, FLabel); }

    void SetText(const QString& Caption)
    {
        const QString Previous = Text;
        Assign(Caption);
        CaptionChanged(Previous);
    }

    void Assign(const QString& Caption)
    {
        Text = Caption;
        FOneLine.reset();
    }

    QString Text;
    bool WordWrap = false;

    QTextOption Options() const
    {
        // Measured once for each font: a count that changes with every key is laid out anew.
        if (FTabStop <= 0)
            FTabStop = 8.0 * fontMetrics().averageCharWidth();
        QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
        Option.setTabStopDistance(FTabStop);
        Option.setWrapMode(WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        return Option;
    }

    QSize TextSize() const
    {
        const QTextLine Line = OneLine().lineAt(0);
        return QSize(qCeil(Line.naturalTextWidth()), qCeil(Line.height()));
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
        Painter.setPen(TextColor());
        if (WordWrap)
            Painter.drawText(QRectF(rect()), Text, Options());
        else
            OneLine().draw(&Painter, QPointF());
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

    void changeEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::FontChange) {
            FOneLine.reset();
            FTabStop = 0;
        }
        TAccessibleLabelWidget::changeEvent(Event);
    }

private:
    // The label's own colour where it stands out from the background as text must (a contrast of
    // 4.5 : 1); where it does not, as a fixed colour on a dark theme, the theme's colour for such
    // text: for a link the palette's link colour, otherwise the palette's text colour.
    QColor TextColor() const
    {
        const QColor Designed = palette().color(QPalette::WindowText);
        if (ContrastRatio(Designed, palette().color(QPalette::Window)) >= 4.5)
            return Designed;
        return IsLink() ? palette().color(QPalette::Link) : QApplication::palette(this).color(QPalette::WindowText);
    }

    // The caption in one line, line breaks as spaces, laid out as drawText lays it out, once for
    // the label's size and every paint until the caption or the font changes: the statistics
    // window's count changes with every key.
    const QTextLayout& OneLine() const
    {
        if (!FOneLine) {
            QString Line = Text;
            Line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            FOneLine = std::make_unique<QTextLayout>(Line, font(), this);
            FOneLine->setTextOption(Options());
            FOneLine->setCacheEnabled(true);
            FOneLine->beginLayout();
            FOneLine->createLine().setLineWidth(QWIDGETSIZE_MAX);
            FOneLine->endLayout();
        }
        return *FOneLine;
    }

    TLabel* FLabel;
    mutable std::unique_ptr<QTextLayout> FOneLine;
    mutable qreal FTabStop = 0;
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
        FLabel->Assign(ToQString(Value.Text));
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
