// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the caret and the About box's link stay visible in a light and in a dark theme.

#include "EditorFixture.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// The contrast of two colours on the screen, 1 : 1 to 21 : 1, as the accessibility guidelines
// measure it; text needs 4.5 : 1.
double Contrast(QColor One, QColor Other)
{
    const auto Luminance = [](QColor Color) {
        const auto Linear = [](double C) { return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4); };
        return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) + 0.0722 * Linear(Color.blueF());
    };
    const double A = Luminance(One);
    const double B = Luminance(Other);
    return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05);
}

// A dark theme as the desktop's dark themes give it: light text on dark grey, a light link colour.
QPalette DarkPalette()
{
    QPalette Dark;
    for (const auto& [Role, Color] : std::map<QPalette::ColorRole, QColor>{
             {QPalette::Window, QColor(0x35, 0x35, 0x35)},     {QPalette::WindowText, Qt::white},
             {QPalette::Base, QColor(0x24, 0x24, 0x24)},       {QPalette::Text, Qt::white},
             {QPalette::Button, QColor(0x35, 0x35, 0x35)},     {QPalette::ButtonText, Qt::white},
             {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},  {QPalette::HighlightedText, Qt::white},
             {QPalette::Link, QColor(0x8a, 0xb4, 0xf8)},       {QPalette::Light, QColor(0x50, 0x50, 0x50)},
             {QPalette::Dark, QColor(0x20, 0x20, 0x20)}})
        Dark.setColor(Role, Color);
    return Dark;
}

struct TTheme {
    const char* Name;
    bool IsDark;
};

void PrintTo(const TTheme& Theme, std::ostream* Out)
{
    *Out << Theme.Name;
}

// The editor built under the theme, as a program started in that theme: the forms take their
// colours when they are made.
class ThemeTest : public EditorFixture, public testing::WithParamInterface<TTheme> {
protected:
    void SetUp() override
    {
        Saved = QApplication::palette();
        if (GetParam().IsDark)
            QApplication::setPalette(DarkPalette());
        EditorFixture::SetUp();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        QApplication::setPalette(Saved);
    }

    QPalette Saved;
};

// The colour of the most pixels in Image: its background.
QRgb MostCommonColor(const QImage& Image)
{
    std::map<QRgb, int> Counts;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            ++Counts[Image.pixel(X, Y)];
    return std::max_element(Counts.begin(), Counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
}

// Of the pixels where Image differs from Reference (or, without one, from Background), the one
// that stands out most from Background.
QColor StrongestDifference(const QImage& Image, const QImage* Reference, QColor Background)
{
    QColor Strongest = Background;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            const QColor Pixel = Image.pixelColor(X, Y);
            const bool Differs = Reference ? Image.pixel(X, Y) != Reference->pixel(X, Y) : Pixel != Background;
            if (Differs && Contrast(Pixel, Background) > Contrast(Strongest, Background))
                Strongest = Pixel;
        }
    return Strongest;
}

// The caret is what the focused editor shows, over more than one blink, and the editor without the
// focus does not.
TEST_P(ThemeTest, CaretStandsOutFromTheTextArea)
{
    QWidget* Memo = WidgetOf(Main_TFp->Content_TMp);
    WindowOf(Main_TFp)->activateWindow();
    Memo->setFocus();
    TypeText(Memo, QStringLiteral("Hallo"));
    std::vector<QImage> Focused;
    for (int Shot = 0; Shot < 24; ++Shot) {
        Focused.push_back(Memo->grab().toImage());
        ProcessEvents(60);
    }
    Memo->clearFocus();
    ProcessEvents();
    const QImage Unfocused = Memo->grab().toImage();
    const QColor Base = QColor::fromRgb(MostCommonColor(Unfocused));
    EXPECT_EQ(Base, Memo->palette().color(QPalette::Base));

    QColor Caret = Base;
    for (const QImage& Shot : Focused) {
        const QColor Strongest = StrongestDifference(Shot, &Unfocused, Base);
        if (Contrast(Strongest, Base) > Contrast(Caret, Base))
            Caret = Strongest;
    }
    EXPECT_GE(Contrast(Caret, Base), 4.5) << "caret " << Caret.name().toStdString() << " on "
                                          << Base.name().toStdString();
}

// The link is navy, as designed, where navy stands out from the box; in a dark theme, where it
// would not, the theme's link colour.
TEST_P(ThemeTest, AboutBoxLinkIsNavyWhereNavyCanBeReadAndTheThemesLinkColourWhereNot)
{
    AboutBox->Show();
    ProcessEvents();
    QWidget* Link = WidgetOf(AboutBox->Comments);
    const QImage Shot = WindowOf(AboutBox)
                            ->grab(QRect(Link->mapTo(WindowOf(AboutBox), QPoint(0, 0)), Link->size()))
                            .toImage();
    AboutBox->Hide();
    const QColor Background = QColor::fromRgb(MostCommonColor(Shot));
    const QColor Drawn = StrongestDifference(Shot, nullptr, Background);

    const QColor Navy(0, 0, 128);
    const bool NavyCanBeRead = Contrast(Navy, Background) >= 4.5;
    EXPECT_EQ(NavyCanBeRead, !GetParam().IsDark) << "box " << Background.name().toStdString();
    const QColor Expected = NavyCanBeRead ? Navy : Link->palette().color(QPalette::Link);
    EXPECT_EQ(Drawn.name().toStdString(), Expected.name().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest, testing::Values(TTheme{"Light", false}, TTheme{"Dark", true}),
                         [](const testing::TestParamInfo<TTheme>& Info) { return std::string(Info.param.Name); });

}  // namespace
