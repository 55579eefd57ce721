// The bevel of a push button.
#pragma once

#include "controls/GaBevelPainter.h"
#include "controls/GaPersistent.h"

// Serves as both the initial colour and the published default, so the two cannot drift apart.
constexpr TColor GaBtnHighlightFrom = 13816530; // grey 210

// Holds four gradient colours and a width, and paints with them; whether the bevel looks raised or
// lowered is decided by the caller at each paint.
class TGaBtnBevel : public TGaPersistent {
    KV_CLASS(TGaBtnBevel, TGaPersistent)
public:
    TColor ShadowColFrom() const { return FColors.ShadowFrom; }
    void SetShadowColFrom(TColor Value) { Update(FColors.ShadowFrom, Value); }
    TColor ShadowColTo() const { return FColors.ShadowTo; }
    void SetShadowColTo(TColor Value) { Update(FColors.ShadowTo, Value); }
    TColor HighlightColFrom() const { return FColors.HighlightFrom; }
    void SetHighlightColFrom(TColor Value) { Update(FColors.HighlightFrom, Value); }
    TColor HighlightColTo() const { return FColors.HighlightTo; }
    void SetHighlightColTo(TColor Value) { Update(FColors.HighlightTo, Value); }
    int Width() const { return FWidth; }
    // Negative widths are ignored.
    void SetWidth(int Value);

    // R comes back reduced to the area inside the bevel. With Filled, the face is painted in the
    // same call, even at width 0.
    void PaintBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // The order is that of TGaBevelColors: highlight from and to, then shadow from and to.
    TGaBevelColors FColors{GaBtnHighlightFrom, clBtnHighlight, clBlack, clBtnShadow};
    int FWidth = 2;
};

// A plain two-colour 3-D frame.
class TGaBevelSettings : public TGaPersistent {
    KV_CLASS(TGaBevelSettings, TGaPersistent)
public:
    TColor ColorFrom() const { return FColorFrom; }
    void SetColorFrom(TColor Value) { Update(FColorFrom, Value); }
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value) { Update(FColorTo, Value); }
    int Width() const { return FWidth; }
    // Unlike the button bevel's setter, this one passes negative widths on as well.
    void SetWidth(int Value) { Update(FWidth, Value); }
    // Reports a change even when both colours are equal.
    void SwapColors();

private:
    TColor FColorFrom = clWhite;
    TColor FColorTo = 7566195; // grey 115
    int FWidth = 2;
};
