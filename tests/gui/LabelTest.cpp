// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that a one-line label takes the size and the pixels the toolkit's own text drawing gives.

#include "StdCtrls.h"
#include "Toolkit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QWidget>

#include <string>

namespace {

constexpr int TabStopCharacters = 8;

// A caption as QPainter::drawText draws it in a rectangle, with the label's tab stops.
class TDrawnCaption : public QWidget {
public:
    explicit TDrawnCaption(const QString& Caption) : FCaption(Caption) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
        Option.setTabStopDistance(TabStopCharacters * fontMetrics().averageCharWidth());
        Option.setWrapMode(QTextOption::NoWrap);
        QPainter Painter(this);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(QRectF(rect()), FCaption, Option);
    }

private:
    QString FCaption;
};

QSize MeasuredSize(const QString& Caption, const QFont& Font)
{
    const QFontMetrics Metrics(Font);
    return Metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, Caption,
                        TabStopCharacters * Metrics.averageCharWidth());
}

QImage Grabbed(QWidget* Widget)
{
    return Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The label's pixels are those drawText gives its caption at the label's size and in its font.
void ExpectDrawnAsTheToolkitDraws(QWidget* Label, const QString& Caption)
{
    TDrawnCaption Drawn(Caption);
    Drawn.setFont(Label->font());
    Drawn.resize(Label->size());
    EXPECT_EQ(Grabbed(Label), Grabbed(&Drawn));
}

QFont FormFont(bool Bold)
{
    QFont Font(QStringLiteral("MS Sans Serif"));
    Font.setPixelSize(11);
    Font.setBold(Bold);
    return Font;
}

}  // namespace

TEST(OneLineLabel, IsSizedAndDrawnAsTheToolkitMeasuresAndDrawsItsCaption)
{
    const char* Captions[] = {
        "Anzahl Zeichen:\t104857600", "Anzahl W\xf6rter:\t0", "Anzahl Zeichen:\t%d", "a\tbb\tccc\tdddd",
        "Tom & Jerry",                "  Leerzeichen vorn und hinten  ", "x", "",
    };
    for (const bool Bold : {false, true}) {
        for (const char* Caption : Captions) {
            SCOPED_TRACE(testing::Message() << '"' << Caption << "\" bold " << Bold);
            TLabel Label(nullptr);
            QWidget* Widget = WidgetOf(&Label);
            Widget->setFont(FormFont(Bold));
            Label.Caption = "vorher";  // a caption taking another's place, an empty one too
            Label.Caption = Caption;
            const QString Text = QString::fromLatin1(Caption);
            EXPECT_EQ(Widget->size(), MeasuredSize(Text, Widget->font()));
            ExpectDrawnAsTheToolkitDraws(Widget, Text);
        }
    }
}

TEST(OneLineLabel, DrawsItsCaptionInANewFontAtOnce)
{
    TLabel Label(nullptr);
    QWidget* Widget = WidgetOf(&Label);
    Widget->setFont(FormFont(false));
    Label.Caption = "Anzahl Zeichen:\t12345";
    Grabbed(Widget);  // painted once in the first font
    Widget->setFont(FormFont(true));
    ExpectDrawnAsTheToolkitDraws(Widget, QStringLiteral("Anzahl Zeichen:\t12345"));
}

TEST(OneLineLabel, MeasuresLineBreaksAsSpaces)
{
    TLabel Label(nullptr);
    QWidget* Widget = WidgetOf(&Label);
    Widget->setFont(FormFont(false));
    Label.Caption = "zwei\r\nZeilen";
    EXPECT_EQ(Widget->size(), MeasuredSize(QStringLiteral("zwei\r\nZeilen"), Widget->font()));
}

// The statistics window's counts: the text before the tab stays, the number after it changes with
// every key. Each caption in turn must look as the toolkit draws it whole, also where the font
// draws a line under its digits.
TEST(OneLineLabel, DrawsEachNewNumberAfterATabAsTheToolkitDrawsTheWholeCaption)
{
    const char* Heads[] = {"Anzahl W\xf6rter:\t", "a\tbb\t", "\t", "Gr\xf6\xdf" "e "};
    const char* Numbers[] = {"9", "10", "1234567890", "0", "104857600", "7"};
    for (const bool Underline : {false, true}) {
        TLabel Label(nullptr);  // one label through every caption: a new text before the tab too
        QWidget* Widget = WidgetOf(&Label);
        QFont Font = FormFont(false);
        Font.setUnderline(Underline);
        Widget->setFont(Font);
        for (const char* Head : Heads) {
            for (const char* Number : Numbers) {
                const std::string Caption = std::string(Head) + Number;
                SCOPED_TRACE(testing::Message() << '"' << Caption << "\" underlined " << Underline);
                Label.Caption = Caption.c_str();
                const QString Text = QString::fromLatin1(Caption);
                EXPECT_EQ(Widget->size(), MeasuredSize(Text, Widget->font()));
                ExpectDrawnAsTheToolkitDraws(Widget, Text);
            }
        }
    }
}
