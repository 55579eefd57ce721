/*
 * Pins down how colours, text and fonts behave on top of Qt. System colours resolve to a fixed
 * scheme, strings convert between Windows-1252 bytes and QString, and point sizes convert to pixel
 * heights. The font tests follow a face name from TFont through SubstituteFontFamily to the face
 * Qt really loads, and on to the extents TCanvas measures with it. They need the Liberation and
 * DejaVu Sans faces installed, or the family and extent checks fail.
 */
#include "framework/Canvas.h"
#include "framework/Color.h"
#include "framework/Font.h"
#include "framework/QtText.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

TEST(ColorTest, ColorToRGBResolvesSystemColoursThroughTheClassicScheme) {
    // Ordinary colours, clNone and clDefault must come back unchanged. The last two rows are
    // system colour values that resolve to black.
    const struct {
        TColor Color;
        TColor Expected;
    } Cases[] = {
        {clBtnFace, clSilver},  {clBtnShadow, clGray},          {clBtnHighlight, clWhite},
        {clWindow, clWhite},    {clWindowText, clBlack},        {clHighlight, clNavy},
        {clGrayText, clGray},   {clInfoBk, RGB(255, 255, 225)}, {clAppWorkSpace, clGray},
        {clRed, clRed},         {RGB(1, 2, 3), RGB(1, 2, 3)},   {clNone, clNone},
        {clDefault, clDefault}, {SystemColor(25), clBlack},     {TColor(0x80FF0000), clBlack},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ColorToRGB(Case.Color), Case.Expected) << std::hex << Case.Color;
}

TEST(ColorTest, ComponentsFollowTheBlueGreenRedLayout) {
    // Red sits in the lowest byte, so 0x12, 0x34, 0x56 becomes 0x56 << 16 | 0x34 << 8 | 0x12.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(GetRValue(clRed), 0xFF);
    EXPECT_EQ(GetBValue(clBlue), 0xFF);
}

TEST(QtTextTest, EveryByteRoundTripsThroughQt) {
    AnsiString All;
    for (int Byte = 0; Byte < 256; ++Byte)
        All.push_back(char(Byte));
    const QString Text = AnsiToQString(All);
    // Windows-1252 puts the euro sign at 0x80, while 0xE9 has the same number in Unicode. A plain
    // Latin-1 conversion would pass only the second check.
    EXPECT_EQ(Text[0x80], QChar(0x20AC));
    EXPECT_EQ(Text[0xE9], QChar(0xE9));
    EXPECT_EQ(QStringToAnsi(Text), All);
    // U+4E2D has no Windows-1252 byte and turns into a question mark.
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
}

TEST(FontTest, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
    // The height is the size times 96 / 72, rounded and negated: 8 points give 10.67, so -11.
    // Going back, 13 pixels give 9.75, so 10 points.
    const struct {
        int Size;
        int Height;
    } Cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {18, -24}, {24, -32}};
    for (const auto& Case : Cases) {
        TFont Font;
        Font.SetSize(Case.Size);
        EXPECT_EQ(Font.Height(), Case.Height) << Case.Size;
        Font.SetHeight(Case.Height);
        EXPECT_EQ(Font.Size(), Case.Size) << Case.Height;
    }
}

TEST(FontTest, DefaultsAndChangeNotification) {
    TFont Font;
    EXPECT_EQ(Font.Name(), "MS Sans Serif");
    EXPECT_EQ(Font.Height(), -11);
    EXPECT_EQ(Font.Color(), clWindowText);
    EXPECT_EQ(Font.Charset(), DEFAULT_CHARSET);
    int Changes = 0;
    Font.OnChange = [&](TObject*) {
        ++Changes;
    };
    Font.SetColor(clRed);
    Font.SetColor(clRed);
    Font.SetStyle(TFontStyles{fsBold, fsUnderline});
    Font.SetName("Arial");
    // Four setter calls make three changes, because the second clRed equals the colour already
    // set.
    EXPECT_EQ(Changes, 3);

    TFont Copy;
    Copy.Assign(&Font);
    EXPECT_EQ(Copy.Name(), "Arial");
    EXPECT_EQ(Copy.Color(), clRed);
    EXPECT_TRUE(Copy.Style().Contains(fsBold) && Copy.Style().Contains(fsUnderline));
    EXPECT_FALSE(Copy.Style().Contains(fsItalic));
}

TEST(FontTest, FormFacesMapOntoInstalledMetricCompatibleFaces) {
    // Names match without regard to case, as ARIAL shows. For an unknown name the pitch decides:
    // fpFixed gives the mono face, fpDefault the sans one.
    const struct {
        const char* Name;
        TFontPitch Pitch;
        const char* Family;
    } Cases[] = {
        {"MS Sans Serif", fpDefault, "Liberation Sans"}, {"ARIAL", fpDefault, "Liberation Sans"},
        {"System", fpDefault, "Liberation Sans"},        {"Courier New", fpDefault, "Liberation Mono"},
        {"Fixedsys", fpDefault, "Liberation Mono"},      {"Times New Roman", fpDefault, "Liberation Serif"},
        {"DejaVu Sans", fpDefault, "DejaVu Sans"},       {"No Such Face", fpFixed, "Liberation Mono"},
        {"No Such Face", fpDefault, "Liberation Sans"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(SubstituteFontFamily(Case.Name, Case.Pitch), Case.Family) << Case.Name;
        TFont Font;
        Font.SetName(Case.Name);
        Font.SetPitch(Case.Pitch);
        // The face really painted is the one chosen, not a fallback of the font system.
        EXPECT_EQ(QFontInfo(Font.Handle()).family().toStdString(), Case.Family) << Case.Name;
        // The default height of -11 must arrive in Qt as 11 pixels whatever the face.
        EXPECT_EQ(QFontInfo(Font.Handle()).pixelSize(), 11) << Case.Name;
    }
}

TEST(FontTest, SubstitutedFacesGiveTheSameMetricsOnEveryRun) {
    // Measured with fonts-liberation 1.07 at 96 pixels per inch; a different face, size rounding, hinting or
    // kerning shows here. Fixed-pitch Courier New keeps its 7 and 8 pixel advances at 8 and 10 points.
    const struct {
        const char* Face;
        int Size;
        bool Bold;
        TSize Extent;
    } Cases[] = {
        {"MS Sans Serif", 8, false, {146, 12}},    {"MS Sans Serif", 8, true, {158, 12}},
        {"MS Sans Serif", 10, false, {175, 15}},   {"MS Sans Serif", 10, true, {185, 15}},
        {"Courier New", 8, false, {189, 12}},      {"Courier New", 8, true, {189, 12}},
        {"Courier New", 10, false, {216, 15}},     {"Courier New", 10, true, {216, 15}},
        {"Times New Roman", 8, false, {149, 12}},  {"Times New Roman", 8, true, {158, 12}},
        {"Times New Roman", 10, false, {162, 15}}, {"Times New Roman", 10, true, {173, 15}},
    };
    // Twice over, so that what the first pass leaves behind (caches, loaded faces) changes nothing.
    for (int Pass = 0; Pass < 2; ++Pass)
        for (const auto& Case : Cases) {
            TCanvas Canvas;
            Canvas.Font()->SetName(Case.Face);
            Canvas.Font()->SetSize(Case.Size);
            if (Case.Bold)
                Canvas.Font()->SetStyle(TFontStyles{fsBold});
            // The text has 27 characters, so Courier New gives 27 * 7 = 189 at 8 points and 27 * 8
            // = 216 at 10, bold or not.
            EXPECT_EQ(Canvas.TextExtent("Kestrovane 0123456789 WMiil"), Case.Extent)
                << Case.Face << " " << Case.Size << (Case.Bold ? " bold" : "");
        }
}

TEST(FontTest, PositiveHeightIsTheCellHeight) {
    TCanvas Canvas;
    Canvas.Font()->SetHeight(20);
    // The one-pixel tolerance leaves room for rounding when a cell height is turned into a font
    // size.
    EXPECT_NEAR(Canvas.TextHeight("X"), 20, 1);
}
