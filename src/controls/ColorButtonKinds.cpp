/*
 * Supplies the ready-made look and behaviour of each button kind. The settings come from a plain
 * switch, while the glyphs are drawn from short lists of strokes and kept for the life of the
 * program. Each strip holds the coloured symbol on the left and its greyed form on the right, the
 * order in which TButtonGlyph looks for its up and disabled images.
 */
#include "controls/ColorButtonKinds.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Background of the strips. No symbol is drawn in this colour, so none of its strokes can turn
// transparent.
constexpr TColor Transparent = clOlive;

// The strokes of each kind's symbol in an 18-pixel cell, and its colour.
struct TSymbol {
    TColor Color;
    // Each inner list is one connected line; separate lists lift the pen between them.
    std::vector<std::vector<TPoint>> Strokes;
};

TSymbol SymbolOf(TColorBitBtnKind Kind) {
    const std::vector<TPoint> Check = {Point(3, 9), Point(7, 13), Point(15, 4)};
    const std::vector<TPoint> CrossA = {Point(4, 4), Point(14, 14)};
    const std::vector<TPoint> CrossB = {Point(14, 4), Point(4, 14)};
    switch (Kind) {
    case bkOK:
    case bkYes:
        return {clGreen, {Check}};
    case bkAll:
        return {clGreen,
                {{Point(1, 9), Point(4, 12), Point(10, 4)}, {Point(7, 9), Point(10, 12), Point(16, 4)}}};
    case bkCancel:
    case bkAbort:
        return {clRed, {CrossA, CrossB}};
    case bkNo:
        return {clRed, {{Point(4, 4), Point(14, 4), Point(14, 14), Point(4, 14), Point(4, 4)}, CrossA}};
    case bkHelp:
        return {clBlue,
                {{Point(5, 6), Point(6, 3), Point(12, 3), Point(13, 6), Point(9, 9), Point(9, 12)},
                 {Point(9, 14), Point(9, 16)}}};
    case bkClose:
        return {clNavy,
                {{Point(5, 2), Point(13, 2), Point(13, 16), Point(5, 16), Point(5, 2)},
                 {Point(10, 9), Point(11, 9)}}};
    case bkRetry:
        return {clGreen,
                {{Point(14, 6), Point(11, 3), Point(5, 3), Point(3, 6), Point(3, 12), Point(5, 15),
                  Point(11, 15), Point(14, 12)},
                 {Point(14, 2), Point(14, 7), Point(9, 7)}}};
    case bkIgnore:
        return {clMaroon, {{Point(3, 9), Point(15, 9)}, {Point(11, 5), Point(15, 9), Point(11, 13)}}};
    case bkCustom:
        break;
    }
    // Reached by bkCustom and by any value outside the enumeration: no strokes, so nothing would
    // be drawn.
    return {clBlack, {}};
}

// Shifts a copy of every stroke by Dx and Dy, which lets one symbol serve both cells and the white
// rim.
void DrawStrokes(TCanvas* Canvas, const TSymbol& Symbol, int Dx, int Dy, TColor Color) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetWidth(2);
    for (const auto& Stroke : Symbol.Strokes) {
        std::vector<TPoint> Moved;
        for (TPoint P : Stroke)
            Moved.push_back(Point(P.X + Dx, P.Y + Dy));
        Canvas->Polyline(Moved);
    }
}

std::unique_ptr<TBitmap> MakeGlyph(TColorBitBtnKind Kind) {
    auto Bitmap = std::make_unique<TBitmap>();
    // Sixteen colours are enough, since the background and all the strokes use standard palette
    // colours.
    Bitmap->SetPixelFormat(pf4bit);
    // Two cells of 18 pixels. At 36 by 18 TButtonGlyph::AssignGlyph counts two images; the
    // 19-pixel height of bkAll does not divide 36, so there the image count stays as it was.
    Bitmap->SetSize(36, Kind == bkAll ? 19 : 18);
    TCanvas* C = Bitmap->Canvas();
    C->Brush()->SetColor(Transparent);
    C->FillRect(Rect(0, 0, 36, Bitmap->Height()));
    const TSymbol Symbol = SymbolOf(Kind);
    DrawStrokes(C, Symbol, 0, 0, Symbol.Color);
    // The disabled image: white one pixel down-right under grey.
    DrawStrokes(C, Symbol, 19, 1, clWhite);
    // The right cell starts at 18, so the check mark's first point 3,9 lands at 21,9 in grey, over
    // the white one at 22,10. Drawn in the other order, the white would cover the grey.
    DrawStrokes(C, Symbol, 18, 0, clGray);
    return Bitmap;
}

} // namespace

// The fields come in the order Default, Cancel, ModalResult, Caption. An ampersand marks the
// caption's access key.
TColorBitBtnKindInfo ColorBitBtnKindInfo(TColorBitBtnKind Kind) {
    switch (Kind) {
    case bkCustom:
        break;
    case bkOK:
        return {true, false, 1, "OK"};
    case bkCancel:
        return {false, true, 2, "Cancel"};
    case bkHelp:
        return {false, false, 0, "&Help"};
    case bkYes:
        return {true, false, 6, "&Yes"};
    case bkNo:
        return {false, true, 7, "&No"};
    case bkClose:
        return {false, false, 0, "&Close"};
    case bkAbort:
        return {false, false, 3, "Abort"};
    case bkRetry:
        return {false, false, 4, "&Retry"};
    case bkIgnore:
        return {false, false, 5, "&Ignore"};
    case bkAll:
        return {false, false, 8, "&All"};
    }
    // bkCustom brings no settings of its own and gets this neutral entry, as does an unknown
    // value.
    return {false, false, 0, ""};
}

TBitmap* ColorBitBtnKindGlyph(TColorBitBtnKind Kind) {
    static std::map<TColorBitBtnKind, std::unique_ptr<TBitmap>> Cache;
    // Returns before the lookup, which would otherwise add an entry for bkCustom.
    if (Kind == bkCustom)
        return nullptr;
    // The lookup creates an empty entry on first use, and the reference lets the new glyph go
    // straight into it. Every caller gets the same bitmap, so it must be copied before it is
    // changed, and not deleted.
    std::unique_ptr<TBitmap>& Glyph = Cache[Kind];
    if (!Glyph)
        Glyph = MakeGlyph(Kind);
    return Glyph.get();
}
