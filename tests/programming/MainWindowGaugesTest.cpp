// The main window's progress bar, elapsed-time counter and dictionary as the program builds them: the values
// their form gives them, the brand's colour on the gauges' outer frames, and what the gauges show.
#include "programming/MainWindowFixture.h"

#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "framework/ExtCtrls.h"
#include "framework/TypeInfo.h"
#include "localisation/LxBinaryDictionary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using MainWindowGauges = kvtest::MainWindowTest;

struct Row {
    std::string Path; // a published property, through sub-objects: "BarSettings.Bevel.Width"
    std::string Value;
};

std::string Colour(TColor Color) {
    return std::to_string(static_cast<int32_t>(Color));
}

// The property as text: numbers in decimal, floats as singles, enumerations and sets by their identifiers.
std::string PropertyText(TPersistent* Object, const std::string& Path) {
    const size_t Dot = Path.find('.');
    if (Dot != std::string::npos)
        return PropertyText(dynamic_cast<TPersistent*>(GetObjectProp(Object, Path.substr(0, Dot))),
                            Path.substr(Dot + 1));
    switch (PropType(Object, Path)) {
    case tkBoolean:
    case tkEnumeration:
        return GetEnumProp(Object, Path);
    case tkSet:
        return GetSetProp(Object, Path);
    case tkFloat: {
        char Text[32];
        std::snprintf(Text, sizeof Text, "%g", static_cast<float>(GetFloatProp(Object, Path)));
        return Text;
    }
    case tkString:
        return GetStrProp(Object, Path);
    default:
        return std::to_string(GetOrdProp(Object, Path));
    }
}

// A one-pixel frame shaded grey to grey and white to white around a face, without lines or a visible surface.
void AddBevel(std::vector<Row>& Rows, const std::string& Bevel, const char* Style, int Spacing, TColor Face,
              const char* SurfaceStyle) {
    const Row Values[] = {
        {"Style", Style},
        {"Spacing", std::to_string(Spacing)},
        {"BevelLine", "blNone"},
        {"Width", "1"},
        {"Color", Colour(Face)},
        {"ColorShadowFrom", Colour(clGray)},
        {"ColorShadowTo", Colour(clGray)},
        {"ColorHighLightFrom", Colour(clWhite)},
        {"ColorHighLightTo", Colour(clWhite)},
        {"SurfaceGrad.Visible", "False"},
        {"SurfaceGrad.Style", SurfaceStyle},
    };
    for (const Row& R : Values)
        Rows.push_back({Bevel + "." + R.Path, R.Value});
}

// The character set is left out: the translator gives every font its language's.
void AddFont(std::vector<Row>& Rows, const std::string& Font, const char* Name, TColor Color) {
    for (const Row& R :
         {Row{"Name", Name}, Row{"Height", "-13"}, Row{"Style", "[fsBold]"}, Row{"Color", Colour(Color)}})
        Rows.push_back({Font + "." + R.Path, R.Value});
}

std::vector<Row> ProgressBarRows(TColor Frame) {
    std::vector<Row> Rows = {
        {"Tag", "500"},
        {"Left", "10"},
        {"Top", "95"},
        {"Width", "495"},
        {"Height", "30"},
        {"Digit", "0"},
        {"LimitUpper", "100"},
        {"LimitLower", "0.0001"},
        {"SectorSettings.Sector1Color", Colour(clWhite)},
        {"SectorSettings.Sector2Color", Colour(clWhite)},
        {"SectorSettings.Sector3Color", Colour(clWhite)},
        {"SectorSettings.Offset", "0"},
        {"SectorSettings.WidthOffset", "0"},
        {"SignalSettings.Name1", "SignalName1"},
        {"SignalSettings.Name2", "SignalName2"},
        {"SignalSettings.ValueFormat", "##0"},
        {"SignalSettings.ValueTo", "100"},
        {"SignalSettings.ValueUnit", "%"},
        {"BarSettings.Style", "bsBar"},
        {"BarSettings.Options", "[opValue,opUnit]"},
        {"BarSettings.Color", Colour(clWhite)},
        {"BarSettings.BkColor", Colour(clAppWorkSpace)},
        {"BarSettings.minHeight", "12"},
        {"BarSettings.minWidth", "25"},
        {"BarSettings.Bevel.SurfaceGrad.ColorFrom", "8434740"},
        {"BarSettings.Bevel.SurfaceGrad.ColorTo", "5271552"},
    };
    AddFont(Rows, "BarSettings.Font", "MS Sans Serif", clBlack);
    AddBevel(Rows, "BarSettings.Bevel", "bsLowered", 0, clRed, "gsElliptic3");
    AddBevel(Rows, "BevelOuter", "bsRaised", 5, Frame, "gsHorizontal1");
    return Rows;
}

std::vector<Row> ElapsedCounterRows(TColor Frame) {
    std::vector<Row> Rows = {
        {"Tag", "500"},
        {"Left", "10"},
        {"Top", "274"},
        {"Width", "113"},
        {"Height", "28"},
        {"SeparatorHour", "h"},
        {"SeparatorMin", "m"},
        {"SeparatorSec", "s"},
        {"SeparatorChar", ":"},
        {"HourDigits", "0"},
        {"Count", "False"},
        {"IniSettings.FileName", "GaugeApp.ini"},
        {"IniSettings.Section", "GaOpHourCounter1"},
        {"IniSettings.AutoLoadSave", "False"},
    };
    for (const char* Time : {"Limit", "PresetValue"})
        for (const char* Part : {"Hour", "Min", "Sec"})
            Rows.push_back({std::string(Time) + "." + Part, "0"});
    AddFont(Rows, "Font", "System", clWhite);
    AddBevel(Rows, "BevelInner", "bsLowered", 0, clGrayText, "gsHorizontal1");
    AddBevel(Rows, "BevelOuter", "bsRaised", 2, Frame, "gsHorizontal1");
    return Rows;
}

const std::vector<Row> DictionaryRows = {
    {"DictionaryName", "Dictionary1"}, {"SubLanguage", "0"},       {"CheckLevel", "lxclNone"},
    {"FileName", "Kestrovane.lxd"},    {"Storage", "lxsEmbedded"},
};

// Each brand's "BTNON" colour as its colour file gives it; without a personalisation the form's own menu
// colour stays.
const struct {
    const char* Brand;
    TColor Frame;
} Brands[] = {
    {"", clMenu},
    {"Tavrosyn", TColor(1997030)},
    {"KESTROVAN", TColor(2670330)},
    {"GQZ", TColor(2626680)},
    {"DARVEK", TColor(1973960)},
};

TEST_F(MainWindowGauges, TheFormsValuesWithTheBrandsFrameColour) {
    for (const auto& B : Brands) {
        NewMainWindow(B.Brand);
        Main->Show();
        kvtest::Settle(); // the counter's first paint, where an empty INI section would take its name
        const struct {
            TComponent* Component;
            std::vector<Row> Rows;
        } Components[] = {
            {Main->gaProgress, ProgressBarRows(B.Frame)},
            {Main->gaOpHourCounter, ElapsedCounterRows(B.Frame)},
            {Main->lxDict, DictionaryRows},
        };
        for (const auto& C : Components)
            for (const Row& R : C.Rows)
                EXPECT_EQ(PropertyText(C.Component, R.Path), R.Value)
                    << B.Brand << " " << C.Component->Name() << "." << R.Path;
    }
}

// The controls Parent shows lie inside it, and none covers another (the shapes are the faces others stand
// on).
void ExpectInsideAndApart(TWinControl* Parent) {
    const TRect Room = Parent->ClientRect();
    std::vector<TControl*> Shown;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* Control = Parent->Controls(i);
        if (!Control->Visible())
            continue;
        const TRect R = Control->BoundsRect();
        EXPECT_TRUE(R.Left >= Room.Left && R.Top >= Room.Top && R.Right <= Room.Right &&
                    R.Bottom <= Room.Bottom)
            << Control->Name() << " sticks out of " << Parent->Name();
        if (dynamic_cast<TShape*>(Control) == nullptr)
            Shown.push_back(Control);
        if (auto* Inner = dynamic_cast<TWinControl*>(Control))
            ExpectInsideAndApart(Inner);
    }
    for (std::size_t a = 0; a < Shown.size(); ++a)
        for (std::size_t b = a + 1; b < Shown.size(); ++b) {
            const TRect A = Shown[a]->BoundsRect(), B = Shown[b]->BoundsRect();
            EXPECT_FALSE(A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom)
                << Shown[a]->Name() << " covers " << Shown[b]->Name();
        }
}

// The run panel is wide enough for the bar and tall enough for the counter where the form puts them, with
// the file area and the brand's column around it; in every brand (two show the web address, one Logo).
TEST_F(MainWindowGauges, EveryControlLiesInsideItsParentApartFromTheOthers) {
    for (const auto& B : Brands) {
        SCOPED_TRACE(B.Brand);
        NewMainWindow(B.Brand);
        Main->Show();
        kvtest::Settle();
        EXPECT_EQ(Main->gaProgress->Parent(), Main->Panel2);
        EXPECT_EQ(Main->gaOpHourCounter->Parent(), Main->Panel2);
        ExpectInsideAndApart(Main);
    }
}

// Columns of row Y, from From to To - 1, that have the colour, as [first, last + 1); {0, 0} when none has.
std::pair<int, int> Span(const kvtest::Image& Picture, int Y, TColor Color, int From, int To) {
    int First = -1, Last = -1;
    for (int X = From; X < To; ++X)
        if (Picture.Pixel(X, Y) == Color) {
            if (First < 0)
                First = X;
            Last = X;
        }
    return First < 0 ? std::pair{0, 0} : std::pair{First, Last + 1};
}

TEST_F(MainWindowGauges, WhatTheyShowInEachBrand) {
    for (const auto& B : Brands) {
        if (*B.Brand == 0)
            continue;
        SCOPED_TRACE(B.Brand);
        NewMainWindow(B.Brand);
        Main->Show();
        kvtest::Settle();
        TGaBar* Bar = Main->gaProgress;
        const int Width = Bar->Width();
        const int Middle = Bar->Height() / 2;
        // The raised frame's white and grey lines around the brand's colour (spacing 5), the bar's lowered
        // line inside it, and the bar itself from column 7 to Width - 7. A value shows at once, without the
        // message loop, as a programming run sets it.
        for (const int Value : {0, 37, 100}) {
            Main->SetProgressPosition(Value);
            const kvtest::Image Shown = kvtest::ScreenImage(Bar);
            kvtest::RenderToPng(Bar, "main-gaProgress-" + std::string(B.Brand) + "-" + std::to_string(Value));
            EXPECT_EQ(Shown.Pixel(0, Middle), clWhite);
            EXPECT_EQ(Shown.Pixel(Width - 1, Middle), clGray);
            EXPECT_EQ(Shown.Pixel(3, Middle), B.Frame);
            EXPECT_EQ(Shown.Pixel(6, Middle), clGray);
            EXPECT_EQ(Shown.Pixel(Width - 7, Middle), clWhite);
            const int Row = 8; // above the value's text
            const int Right = 7 + (Width - 14) * Value / 100;
            if (Value == 0) {
                EXPECT_EQ(Shown.Pixel(7, Row), ColorToRGB(clAppWorkSpace));
            } else {
                const auto White = Span(Shown, Row, clWhite, 7, Width - 7);
                EXPECT_EQ(White.first, 7) << Value;
                EXPECT_NEAR(White.second, Right, 1) << Value;
            }
            EXPECT_GT(Span(Shown, Middle, clBlack, 7, Width - 7).second, 0) << "the value's text";
        }

        // The time in white on the grey-text colour, inside the brand's colour.
        TGaOpHourCounter* Counter = Main->gaOpHourCounter;
        const kvtest::Image Time =
            kvtest::RenderToPng(Counter, "main-gaOpHourCounter-" + std::string(B.Brand));
        const int Row = Counter->Height() / 2;
        EXPECT_EQ(Time.Pixel(0, Row), clWhite);
        EXPECT_EQ(Time.Pixel(1, Row), B.Frame);
        EXPECT_EQ(Time.Pixel(3, Row), clGray);
        EXPECT_EQ(Time.Pixel(5, 5), ColorToRGB(clGrayText));
        EXPECT_GT(Time.Count(clWhite), 40);
        EXPECT_EQ(Time.Count(clBlack), 0);
        const auto Ink = Span(Time, Row, clWhite, 4, Counter->Width() - 4);
        EXPECT_NEAR((Ink.first + Ink.second) / 2.0, Counter->Width() / 2.0, 4) << "centred";
    }

    // A new time shows at once too.
    const kvtest::Image Zero = kvtest::ScreenImage(Main->gaOpHourCounter);
    Main->gaOpHourCounter->SetTime(1, 1, 0);
    EXPECT_NE(kvtest::ScreenImage(Main->gaOpHourCounter).Pixels, Zero.Pixels);

    // Outer frame 6 pixels (spacing 5 and one line), the bar's frame 1: a bar set too small grows to 37 x 26.
    Main->gaProgress->SetBounds(10, 80, 20, 20);
    kvtest::RenderToPng(Main->gaProgress, "main-gaProgress-small");
    EXPECT_EQ(Main->gaProgress->Width(), 37);
    EXPECT_EQ(Main->gaProgress->Height(), 26);
}

} // namespace
