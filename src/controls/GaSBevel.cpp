/*
 * Builds a bevel out of lines, a gradient frame, a surface and a spacing, and shrinks the caller's
 * rectangle to the client area that is left. A change to a setting or to a nested object goes
 * through Change, which refreshes the total width and the round shading before listeners hear of
 * it. Round faces are put together in a bitmap and copied through an ellipse, using the shading
 * that Change made.
 */
#include "controls/GaSBevel.h"

#include "controls/GaGeometry.h"
#include "controls/GaGradient.h"
#include "controls/GaProfile.h"
#include "framework/CanvasShapes.h"
#include "framework/Writer.h"

TGaSBevel::TGaSBevel()
    : FOffset(std::make_unique<TGaOffset>()), FSurfaceGrad(std::make_unique<TGaGradSettings>()) {
    auto Recompute = [this](TObject*) {
        Change();
    };
    // Both nested objects report to Change, not straight to OnChange, so listeners get this bevel
    // as the sender.
    FOffset->OnChange = Recompute;
    FSurfaceGrad->OnChange = Recompute;
    FTotalWidth = FSpacing + FWidth;
}

TGaSBevel::~TGaSBevel() = default;

void TGaSBevel::SetWidth(int Value) {
    if (Value >= 0)
        Update(FWidth, Value);
}

void TGaSBevel::Change() {
    // Spacing 5, width 2 and both lines give 5 + 2 + 2 = 9. The margins of FOffset are not part of
    // it.
    const int Lines = FBevelLine == blBoth ? 2 : FBevelLine == blNone ? 0 : 1;
    FTotalWidth = GaBoundedPixels(FSpacing) + GaBoundedPixels(FWidth) + Lines;
    if (FRoundMode) {
        if (!FRoundBitmap) {
            FRoundBitmap = std::make_unique<TBitmap>();
            FRoundBitmap->SetSize(30, 30);
        }
        // Shaded again at every change in round mode, so new shadow colours show; the bitmap
        // itself is made once.
        GaGradFill(FRoundBitmap->Canvas(), Rect(0, 0, 30, 30), FColors.ShadowFrom, FColors.ShadowTo,
                   gsTopLeft);
    }
    TGaPersistent::Change();
}

void TGaSBevel::PaintGradBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor) {
    GaPaintGradFrames(Canvas, R, Raised, Filled, FaceColor, FWidth, FColors);
}

void TGaSBevel::PaintFilledBevel(TCanvas* Canvas, TRect& R) {
    Paint(Canvas, R, true);
}

void TGaSBevel::PaintBevel(TCanvas* Canvas, TRect& R) {
    Paint(Canvas, R, false);
}

void TGaSBevel::Paint(TCanvas* Canvas, TRect& R, bool Filled) {
    const TRect Outer = R;
    const bool OuterLine = FBevelLine == blOuter || FBevelLine == blBoth;
    const bool InnerLine = FBevelLine == blInner || FBevelLine == blBoth;
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(Filled ? bsSolid : bsClear);
    TRect Surface = R;
    if (Filled && !R.IsEmpty()) {
        Canvas->Pen()->SetColor(FColor);
        Canvas->Brush()->SetColor(FColor);
        Canvas->Rectangle(R);
        // The surface covers the spacing too: with a total of 9 and a spacing of 5 it starts 4 in,
        // past the frame and the two lines.
        GaBorder(Surface, FTotalWidth - GaBoundedPixels(FSpacing));
    }
    GaBorder(R, OuterLine ? 1 : 0);
    PaintGradBevel(Canvas, R, FStyle == bsRaised, Filled, FColor);
    if (Filled && FSurfaceGrad->Visible())
        GaGradFill(Canvas, Surface, FSurfaceGrad->ColorFrom(), FSurfaceGrad->ColorTo(),
                   FSurfaceGrad->Style());
    // The lines come after the fills, which would cover them, and with a clear brush so that they
    // leave the inside alone.
    Canvas->Pen()->SetColor(FPenColor);
    Canvas->Brush()->SetStyle(bsClear);
    if (InnerLine) {
        if (!R.IsEmpty())
            Canvas->Rectangle(R);
        GaBorder(R, 1);
    }
    if (OuterLine && !Outer.IsEmpty())
        Canvas->Rectangle(Outer);
    GaBorder(R, GaBoundedPixels(FSpacing));
    R = FOffset->SetOffset(R);
}

void TGaSBevel::PaintRoundBevel(TCanvas* Canvas, TRect& R, int, int) {
    if (!FRoundMode || !FRoundBitmap || R.Width() < 5)
        return;
    const int Side = R.Width();
    const int Width = GaBoundedPixels(FWidth);
    TBitmap Round;
    Round.SetSize(Side, Side);
    TCanvas* C = Round.Canvas();
    // Corners given in reverse order mirror the shading both ways, so a lowered face starts its
    // shading at the bottom right.
    C->StretchDraw(FStyle == bsLowered ? Rect(Side, Side, 0, 0) : Rect(0, 0, Side, Side), FRoundBitmap.get());
    TRect Face = Rect(Width, Width, Side - Width, Side - Width);
    FTotalWidth = Width + GaBoundedPixels(FSpacing);
    C->Pen()->SetWidth(1);
    if (FBevelLine == blOuter || FBevelLine == blBoth) {
        ++FTotalWidth;
        C->Pen()->SetColor(FPenColor);
        C->Brush()->SetStyle(bsClear);
        C->Ellipse(0, 0, Side, Side);
        GaBorder(Face, 1);
    }
    const bool InnerLine = FBevelLine == blInner || FBevelLine == blBoth;
    FTotalWidth += InnerLine ? 1 : 0;
    const bool Surface = FSurfaceGrad->Visible();
    C->Pen()->SetColor(InnerLine ? FPenColor : FColor);
    C->Brush()->SetColor(FColor);
    C->Brush()->SetStyle(Surface ? bsClear : bsSolid);
    C->Ellipse(Face);
    const TRect On = Rect(R.Left, R.Top, R.Left + Side, R.Top + Side);
    DrawBitmapInEllipse(Canvas, On, &Round, On);
    if (Surface) {
        TRect Inner = R;
        GaBorder(Inner, Width);
        if (!Inner.IsEmpty()) {
            TBitmap Shade;
            Shade.SetSize(Inner.Width(), Inner.Height());
            GaGradFill(Shade.Canvas(), Rect(0, 0, Inner.Width(), Inner.Height()), FSurfaceGrad->ColorFrom(),
                       FSurfaceGrad->ColorTo(), FSurfaceGrad->Style());
            DrawBitmapInEllipse(Canvas, Inner, &Shade, Inner);
            // The shade has covered the line drawn with the face, so it is drawn again.
            if (InnerLine) {
                Canvas->Pen()->SetColor(FPenColor);
                Canvas->Brush()->SetStyle(bsClear);
                Canvas->Ellipse(Inner);
            }
        }
    }
    GaBorder(R, FTotalWidth);
    R = FOffset->SetOffset(R);
}

void TGaSBevel::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TGaSBevel*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    // The fields are copied past the setters, so the closing Change has to recompute the total
    // width and notify. Round mode is left as the target has it.
    Target->FStyle = FStyle;
    Target->FSpacing = FSpacing;
    Target->FBevelLine = FBevelLine;
    Target->FWidth = FWidth;
    Target->FColor = FColor;
    Target->FOffset->Assign(FOffset.get());
    Target->FColors = FColors;
    Target->FPenColor = FPenColor;
    Target->FSurfaceGrad->Assign(FSurfaceGrad.get());
    Target->Change();
}

void TGaSBevel::DefineProperties(TFiler& Filer) {
    TGaPersistent::DefineProperties(Filer);
    if (!GaInstallerBuild())
        return;
    // Published properties of these names read the values back.
    const struct {
        const char* Name;
        int Value;
        int Initial;
    } Sizes[] = {{"Spacing", FSpacing, 5}, {"Width", FWidth, 2}};
    // The last argument is true just for the initial value: a spacing of 5 is written here, while
    // 7 is left to the published property, so nothing is stored twice.
    for (const auto& Size : Sizes)
        Filer.DefineProperty(
            Size.Name, nullptr, [Value = Size.Value](TWriter& Writer) { Writer.WriteInteger(Value); },
            Size.Value == Size.Initial);
}

KV_PUBLISHED(TGaSBevel) {
    KV_PROPERTY(Offset);
    KV_PROPERTY(Style);
    // The defaults of Spacing and Width have to agree with the initial values in DefineProperties,
    // or a value could be stored twice or not at all.
    KV_PROPERTY(Spacing).Default(5);
    KV_PROPERTY(BevelLine);
    KV_PROPERTY(Width).Default(2);
    KV_PROPERTY(Color).Default(clBtnFace);
    KV_PROPERTY(ColorShadowFrom).Default(clBtnShadow);
    KV_PROPERTY(ColorShadowTo).Default(clBtnShadow);
    KV_PROPERTY(ColorHighLightFrom).Default(clBtnHighlight);
    KV_PROPERTY(ColorHighLightTo).Default(clBtnHighlight);
    KV_PROPERTY(PenColor).Default(clBlack);
    KV_PROPERTY(SurfaceGrad);
}
