/*
 * Holds the colours and width of a button bevel and hands them to the shared frame painter, and
 * swaps the two colours of the plain frame.
 */
#include "controls/GaBtnBevel.h"

#include <utility>

void TGaBtnBevel::SetWidth(int Value) {
    if (Value >= 0)
        Update(FWidth, Value);
}

void TGaBtnBevel::PaintBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor) {
    GaPaintGradFrames(Canvas, R, Raised, Filled, FaceColor, FWidth, FColors);
}

void TGaBtnBevel::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TGaBtnBevel*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    // The fields are written directly and followed by one Change, so the target reports the whole
    // copy once.
    Target->FColors = FColors;
    Target->FWidth = FWidth;
    Target->Change();
}

void TGaBevelSettings::SwapColors() {
    std::swap(FColorFrom, FColorTo);
    Change();
}

KV_PUBLISHED(TGaBtnBevel) {
    // The defaults here repeat the initial colours in the class and have to change together with
    // them.
    KV_PROPERTY(ShadowColFrom).Default(clBlack);
    KV_PROPERTY(ShadowColTo).Default(clBtnShadow);
    KV_PROPERTY(HighlightColFrom).Default(GaBtnHighlightFrom);
    KV_PROPERTY(HighlightColTo).Default(clBtnHighlight);
    KV_PROPERTY(Width);
}

KV_PUBLISHED(TGaBevelSettings) {
    KV_PROPERTY(ColorFrom);
    KV_PROPERTY(ColorTo);
    KV_PROPERTY(Width);
}
