/*
 * Draws the built-in LED pictures from simple shapes. DrawLedGlyph fills a small square with the
 * transparent colour and asks LightOf for colours: a kind that has them goes to DrawLight, the
 * bulb to DrawBulb. Both paint from back to front, so the order of the calls decides what covers
 * what. Their coordinates are fixed numbers made for 15 by 15 pixels, so GlyphSize cannot change
 * alone.
 */
#include "ComFunWin/SerialLedGlyphs.h"

#include "framework/Bitmap.h"
#include "framework/Brush.h"
#include "framework/Canvas.h"
#include "framework/Pen.h"

#include <optional>

namespace {

constexpr int GlyphSize = 15;
// No shape may use this colour or cover that corner pixel, or the wrong parts would turn
// transparent.
constexpr TColor Ground = RGB(255, 0, 255); // the bottom-left pixel: transparent
constexpr TColor Rim = RGB(60, 60, 60);

struct LightColours {
    TColor On, Off;
};

// Lit: the colour itself; dark: a dim shade that still tells the colour. Kinds that are no light have none.
std::optional<LightColours> LightOf(TLedKind Kind) {
    switch (Kind) {
    case lkRedLight:
        return LightColours{RGB(255, 40, 40), RGB(110, 20, 20)};
    case lkGreenLight:
        return LightColours{RGB(40, 230, 40), RGB(20, 90, 20)};
    case lkBlueLight:
        return LightColours{RGB(70, 130, 255), RGB(20, 40, 110)};
    case lkYellowLight:
        return LightColours{RGB(255, 225, 0), RGB(115, 100, 10)};
    case lkPurpleLight:
        return LightColours{RGB(210, 70, 240), RGB(80, 20, 100)};
    case lkBulb:
    case lkCustom:
        break;
    }
    return std::nullopt;
}

// Blends each channel by itself, with percentOfB from 0 to 100, and rounds down: 110 with 45
// percent of 255 gives (6050 + 11475) / 100 = 175.
TColor Mix(TColor a, TColor b, int percentOfB) {
    auto part = [&](uint8_t x, uint8_t y) {
        return uint8_t((x * (100 - percentOfB) + y * percentOfB) / 100);
    };
    return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)),
               part(GetBValue(a), GetBValue(b)));
}

void Ellipse(TCanvas& c, TColor pen, TColor fill, int x1, int y1, int x2, int y2) {
    c.Pen()->SetColor(pen);
    c.Brush()->SetColor(fill);
    c.Ellipse(x1, y1, x2, y2);
}

void DrawLight(TCanvas& c, LightColours colours, bool on) {
    const TColor body = on ? colours.On : colours.Off;
    Ellipse(c, Rim, body, 1, 1, 14, 14);
    // The glow inside the lit body; pen and fill are the same, so it has no outline.
    if (on)
        Ellipse(c, Mix(body, 0xFFFFFF, 30), Mix(body, 0xFFFFFF, 30), 4, 4, 11, 11);
    // The reflection of the lens, brighter when lit.
    const TColor shine = Mix(body, 0xFFFFFF, on ? 85 : 45);
    Ellipse(c, shine, shine, 4, 3, 8, 6);
}

void DrawBulb(TCanvas& c, bool on) {
    const TColor glass = on ? RGB(255, 240, 120) : RGB(190, 190, 190);
    // The screw base first, the glass over its top.
    c.Pen()->SetColor(Rim);
    c.Brush()->SetColor(RGB(150, 150, 150));
    c.Rectangle(5, 9, 10, 14);
    c.MoveTo(5, 11);
    c.LineTo(10, 11);
    // The glass reaches down to 11 and hides the top of the base, which begins at 9.
    Ellipse(c, on ? RGB(200, 160, 0) : Rim, glass, 2, 0, 13, 11);
    if (on)
        Ellipse(c, RGB(255, 255, 220), RGB(255, 255, 220), 5, 3, 10, 8);
    const TColor shine = Mix(glass, 0xFFFFFF, 70);
    Ellipse(c, shine, shine, 4, 2, 7, 5);
}

} // namespace

void DrawLedGlyph(TBitmap& Bitmap, TLedKind Kind, bool On) {
    if (Kind == lkCustom) {
        Bitmap.SetSize(0, 0);
        return;
    }
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(GlyphSize, GlyphSize);
    TCanvas& c = *Bitmap.Canvas();
    c.Pen()->SetColor(Ground);
    c.Brush()->SetColor(Ground);
    c.FillRect(Rect(0, 0, GlyphSize, GlyphSize));
    // lkCustom has returned above, so only lkBulb comes without colours. A new kind that LightOf
    // does not list would be drawn as a bulb.
    if (const auto Light = LightOf(Kind))
        DrawLight(c, *Light, On);
    else
        DrawBulb(c, On);
    Bitmap.SetTransparent(true);
}
