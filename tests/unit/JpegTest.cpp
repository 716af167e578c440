// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the About picture decodes right and that damaged pictures fail clearly.

#include "Jpeg.h"
#include "Resources.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdlib>
#include <string>

namespace {

// Colours drawn into the About picture (130 x 114), at points well inside their areas.
struct TDrawnPoint {
    int X;
    int Y;
    QColor Colour;
};
const TDrawnPoint DrawnPoints[] = {
    {5, 5, QColor(0x2E, 0x6A, 0x9E)},      // background
    {30, 85, QColor(0xFF, 0xFF, 0xFF)},    // the sheet
    {40, 31, QColor(0x8A, 0x9B, 0xB0)},    // a line of text on it
    {90, 50, QColor(0x8C, 0x4A, 0x12)},    // title bar of the view
    {110, 65, QColor(0xF2, 0xA3, 0x3A)},   // the view
    {93, 90, QColor(0xFF, 0xFF, 0xFF)},    // a bar of the chart
};

// JPEG changes flat colours by a few steps.
bool CloseTo(const QColor& Seen, const QColor& Drawn)
{
    const int Tolerance = 12;
    return std::abs(Seen.red() - Drawn.red()) <= Tolerance && std::abs(Seen.green() - Drawn.green()) <= Tolerance &&
           std::abs(Seen.blue() - Drawn.blue()) <= Tolerance;
}

TEST(Jpeg, DecodesTheAboutPictureToTheColoursDrawn)
{
    const QImage Picture = DecodeJpeg(FindResource("About_U.jpg"), "About_U.jpg");
    ASSERT_EQ(Picture.size(), QSize(130, 114));
    for (const TDrawnPoint& Point : DrawnPoints) {
        const QColor Seen = Picture.pixelColor(Point.X, Point.Y);
        EXPECT_TRUE(CloseTo(Seen, Point.Colour))
            << Point.X << "," << Point.Y << ": " << Seen.name().toStdString() << " for " << Point.Colour.name().toStdString();
    }
}

TEST(Jpeg, DamagedPicturesFailWithTheirNameAndTheReason)
{
    const AnsiString Whole = FindResource("About_U.jpg");
    const struct {
        AnsiString Bytes;
        const char* Reason;
    } Cases[] = {
        {AnsiString("GIF89a, kein JPEG"), "Not a JPEG file"},
        {AnsiString(), "Empty input file"},
        {AnsiString(Whole.c_str(), Whole.Length() / 2), "Premature end of JPEG file"},
        {AnsiString(Whole.c_str(), 2), "Premature end of JPEG file"},
    };
    for (const auto& Case : Cases) {
        try {
            DecodeJpeg(Case.Bytes, "Bild.jpg");
            ADD_FAILURE() << "decoded: " << Case.Reason;
        } catch (const Exception& Failure) {
            const std::string Message = Failure.Message.c_str();
            EXPECT_NE(Message.find("Bild.jpg"), std::string::npos) << Message;
            EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Message;
        }
    }
}

}
