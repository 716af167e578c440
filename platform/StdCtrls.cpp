// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the label and the push button on the toolkit's widgets.

#include "StdCtrls.h"

#include "Accessibility.h"
#include "Application.h"
#include "QtConvert.h"
#include "Toolkit.h"

#include <QApplication>
#include <QGlyphRun>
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
#include <array>
#include <cmath>
#include <memory>
#include <optional>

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

// A caption in one line, laid out as drawText lays it out.
std::unique_ptr<QTextLayout> LaidOutLine(const QString& Line, const QFont& Font, const QPaintDevice* Device,
                                         const QTextOption& Option)
{
    auto Layout = std::make_unique<QTextLayout>(Line, Font, Device);
    Layout->setTextOption(Option);
    Layout->setCacheEnabled(true);
    Layout->beginLayout();
    Layout->createLine().setLineWidth(QWIDGETSIZE_MAX);
    Layout->endLayout();
    return Layout;
}

bool IsNumber(QStringView Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar Character) {
        return Character >= QLatin1Char('0') && Character <= QLatin1Char('9');
    });
}

// The digits 0 to 9 of one font as the toolkit's layout shapes and places them. The toolkit lays
// out the text after a tab on its own, so a number there is drawn from these glyphs as the layout
// would draw it, in a font whose digits stand side by side unchanged (no kerning, no other glyph
// for a digit beside another: checked on every pair) and without lines through or under them.
class TDigitGlyphs {
public:
    TDigitGlyphs(const QFont& Font, const QPaintDevice* Device, const QTextOption& Option)
    {
        if (Font.underline() || Font.overline() || Font.strikeOut())
            return;
        const auto Digits = LaidOutLine(QStringLiteral("0123456789"), Font, Device, Option);
        const QList<QGlyphRun> Runs = Digits->glyphRuns();
        if (Runs.size() != 1 || Runs[0].glyphIndexes().size() != 10)
            return;
        FFont = Runs[0].rawFont();
        const QList<QPointF> Positions = Runs[0].positions();
        for (int Digit = 0; Digit < 10; ++Digit) {
            FGlyph[Digit] = Runs[0].glyphIndexes()[Digit];
            const qreal Next = Digit < 9 ? Positions[Digit + 1].x() : Digits->lineAt(0).naturalTextWidth();
            FAdvance[Digit] = Next - Positions[Digit].x();
        }
        FUsable = PairsStandUnchanged(Font, Device, Option);
    }

    bool Usable() const { return FUsable; }

    qreal Width(QStringView Number) const
    {
        qreal Width = 0;
        for (const QChar Digit : Number)
            Width += FAdvance[Digit.unicode() - '0'];
        return Width;
    }

    // The number's glyphs from Left on, on the baseline given.
    QGlyphRun Run(QStringView Number, qreal Left, qreal Baseline) const
    {
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
        Glyphs.reserve(Number.size());
        Positions.reserve(Number.size());
        for (const QChar Digit : Number) {
            Glyphs.append(FGlyph[Digit.unicode() - '0']);
            Positions.append(QPointF(Left, Baseline));
            Left += FAdvance[Digit.unicode() - '0'];
        }
        QGlyphRun Run;
        Run.setRawFont(FFont);
        Run.setGlyphIndexes(Glyphs);
        Run.setPositions(Positions);
        return Run;
    }

private:
    // Every digit beside every other laid out as the digits alone: the same glyphs at the sums of
    // their advances.
    bool PairsStandUnchanged(const QFont& Font, const QPaintDevice* Device, const QTextOption& Option) const
    {
        QString Pairs;
        for (int Pair = 0; Pair < 100; ++Pair)
            Pairs += QString::asprintf("%02d", Pair);
        const QList<QGlyphRun> Runs = LaidOutLine(Pairs, Font, Device, Option)->glyphRuns();
        if (Runs.size() != 1 || Runs[0].glyphIndexes().size() != Pairs.size() || Runs[0].rawFont() != FFont)
            return false;
        const QPointF First = Runs[0].positions()[0];
        const QGlyphRun Expected = Run(Pairs, First.x(), First.y());
        return Runs[0].glyphIndexes() == Expected.glyphIndexes() && Runs[0].positions() == Expected.positions();
    }

    QRawFont FFont;
    std::array<quint32, 10> FGlyph{};
    std::array<qreal, 10> FAdvance{};
    bool FUsable = false;
};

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
        if (const auto Number = NumberAfterTab()) {
            const THead& Measured = Head();
            return QSize(qCeil(Measured.NumberLeft + Digits().Width(*Number)), qCeil(Measured.Height));
        }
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
        if (WordWrap) {
            Painter.drawText(QRectF(rect()), Text, Options());
        } else if (const auto Number = NumberAfterTab()) {
            const THead& Drawn = Head();
            Drawn.Layout->draw(&Painter, QPointF(0, Drawn.Baseline - Drawn.Layout->lineAt(0).ascent()));
            Painter.drawGlyphRun(QPointF(), Digits().Run(*Number, Drawn.NumberLeft, Drawn.Baseline));
        } else {
            OneLine().draw(&Painter, QPointF());
        }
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
            FHead.reset();
            FDigits.reset();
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
        if (!FOneLine)
            FOneLine = LaidOutLine(InOneLine(Text), font(), this, Options());
        return *FOneLine;
    }

    static QString InOneLine(QString Caption)
    {
        return Caption.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    // The number after the caption's last tab, where the font's digits can draw it: the statistics
    // window's counts change with every key, the text before them never.
    std::optional<QStringView> NumberAfterTab() const
    {
        const qsizetype Tab = Text.lastIndexOf(QLatin1Char('\t'));
        if (WordWrap || Tab < 0 || !IsNumber(QStringView(Text).mid(Tab + 1)) || !Digits().Usable())
            return std::nullopt;
        return QStringView(Text).mid(Tab + 1);
    }

    const TDigitGlyphs& Digits() const
    {
        if (!FDigits)
            FDigits.emplace(font(), this, Options());
        return *FDigits;
    }

    // The caption up to its last tab, laid out once until it or the font changes, and where the
    // whole caption's layout puts what follows the tab, its baseline and its height (measured with
    // a digit after the tab, whose height counts too).
    struct THead {
        QString Text;
        std::unique_ptr<QTextLayout> Layout;
        qreal NumberLeft;
        qreal Baseline;
        qreal Height;
    };

    const THead& Head() const
    {
        const QStringView HeadText = QStringView(Text).left(Text.lastIndexOf(QLatin1Char('\t')) + 1);
        if (!FHead || FHead->Text != HeadText) {
            const QString Line = InOneLine(HeadText.toString());
            const auto WithDigit = LaidOutLine(Line + QLatin1Char('0'), font(), this, Options());
            const QTextLine Measured = WithDigit->lineAt(0);
            FHead = std::make_unique<THead>(THead{HeadText.toString(), LaidOutLine(Line, font(), this, Options()),
                                                  Measured.cursorToX(static_cast<int>(Line.size())),
                                                  Measured.ascent(), Measured.height()});
        }
        return *FHead;
    }

    TLabel* FLabel;
    mutable std::unique_ptr<QTextLayout> FOneLine;
    mutable std::unique_ptr<THead> FHead;
    mutable std::optional<TDigitGlyphs> FDigits;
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
