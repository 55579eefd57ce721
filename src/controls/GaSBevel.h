// The full bevel of an instrument control's face: a face colour, a gradient frame, optional lines outside and
// inside it, a spacing, margins and an optional gradient surface.
#pragma once

#include "controls/GaBevelPainter.h"
#include "controls/GaGradSettings.h"
#include "controls/GaOffset.h"
#include "framework/Bitmap.h"
#include "framework/ExtCtrls.h"

#include <memory>

KV_ENUM(TBevelLine, blNone, blOuter, blInner, blBoth)

class TGaSBevel : public TGaPersistent {
    KV_CLASS(TGaSBevel, TGaPersistent)
public:
    TGaSBevel();
    ~TGaSBevel() override;

    TGaOffset* Offset() const { return FOffset.get(); }
    void SetOffset(TGaOffset* Value) { FOffset->Assign(Value); }
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value) { Update(FStyle, Value); }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { Update(FSpacing, Value); }
    TBevelLine BevelLine() const { return FBevelLine; }
    void SetBevelLine(TBevelLine Value) { Update(FBevelLine, Value); }
    int Width() const { return FWidth; }
    // Negative widths are ignored.
    void SetWidth(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    TColor ColorShadowFrom() const { return FColors.ShadowFrom; }
    void SetColorShadowFrom(TColor Value) { Update(FColors.ShadowFrom, Value); }
    TColor ColorShadowTo() const { return FColors.ShadowTo; }
    void SetColorShadowTo(TColor Value) { Update(FColors.ShadowTo, Value); }
    TColor ColorHighLightFrom() const { return FColors.HighlightFrom; }
    void SetColorHighLightFrom(TColor Value) { Update(FColors.HighlightFrom, Value); }
    TColor ColorHighLightTo() const { return FColors.HighlightTo; }
    void SetColorHighLightTo(TColor Value) { Update(FColors.HighlightTo, Value); }
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor Value) { Update(FPenColor, Value); }
    TGaGradSettings* SurfaceGrad() const { return FSurfaceGrad.get(); }
    void SetSurfaceGrad(TGaGradSettings* Value) { FSurfaceGrad->Assign(Value); }

    // Spacing + Width, plus one for each line.
    int TotalWidth() const { return FTotalWidth; }

    void Change() override;
    // The whole bevel with its face filled; R becomes the client area inside it.
    void PaintFilledBevel(TCanvas* Canvas, TRect& R);
    // Frames and lines only; R becomes the client area.
    void PaintBevel(TCanvas* Canvas, TRect& R);
    void PaintGradBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor);

    // Round mode: the bevel of a round face, shaded from ColorShadowFrom at the top left to ColorShadowTo.
    bool RoundMode() const { return FRoundMode; }
    void SetRoundMode(bool Value) { Update(FRoundMode, Value); }
    // The shading, 30 x 30, made by the first change in round mode.
    TBitmap* RoundBitmap() const { return FRoundBitmap.get(); }
    // The round bevel in the circle of R's width at R's top left (nothing outside round mode or for R below
    // 5 pixels wide); R becomes the client area inside it. The offsets move the picture on the canvas's
    // device, whose clipping this canvas already follows, so they add nothing here.
    void PaintRoundBevel(TCanvas* Canvas, TRect& R, int OffsetX, int OffsetY);

    // The installer profile stores Spacing and Width also when they hold their initial values.
    void DefineProperties(TFiler& Filer) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Paint(TCanvas* Canvas, TRect& R, bool Filled);

    std::unique_ptr<TGaOffset> FOffset;
    TBevelStyle FStyle = bsRaised;
    int FSpacing = 5;
    TBevelLine FBevelLine = blNone;
    int FWidth = 2;
    TColor FColor = clBtnFace;
    TGaBevelColors FColors{clBtnHighlight, clBtnHighlight, clBtnShadow, clBtnShadow};
    TColor FPenColor = clBlack;
    std::unique_ptr<TGaGradSettings> FSurfaceGrad;
    int FTotalWidth = 0;
    bool FRoundMode = false;
    std::unique_ptr<TBitmap> FRoundBitmap;
};
