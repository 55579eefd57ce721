/*
 * Draws a bar off screen and copies it to the canvas in one step. PaintBar picks the direction,
 * Paint creates the image, the shape methods fill it for the chosen style, and Finish adds the
 * text and copies the result. The owner must set BarRect, ZeroPPT, BarColor and the texts
 * beforehand, as they are read while painting.
 */
#include "controls/GaBarSettings.h"

#include "controls/GaRound.h"
#include "controls/GaText.h"
#include "framework/Bitmap.h"

#include <algorithm>
#include <cstdlib>

class TBarSettings::TBarImage {
public:
    TBarImage(const TBarSettings& Bar, int W, int H) : Width(W), Height(H) {
        // InvertUnderText steps through the rows four bytes per pixel, so it relies on this
        // format.
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(W, H);
        TCanvas* C = Canvas();
        C->Pen()->SetWidth(1);
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Bar.FBkColor);
        C->FillRect(Rect(0, 0, W, H));
        // BarColor is what the owner chose for the current sector state; without the option the
        // bar's own colour applies.
        const TColor Fill = Bar.FOptions.Contains(opUseSectorCol) ? Bar.BarColor : Bar.FColor;
        C->Pen()->SetColor(Fill);
        C->Brush()->SetColor(Fill);
    }

    TCanvas* Canvas() { return Bitmap.Canvas(); }
    // A filled span, whichever way round its ends are given.
    void Fill(int X1, int Y1, int X2, int Y2) {
        // A two-way bar below zero arrives reversed: with zero at 100 and the value at 40, the
        // span becomes 40 to 100.
        Canvas()->FillRect(Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)));
    }

    TBitmap Bitmap;
    int Width;
    int Height;
};

TBarSettings::TBarSettings() : FFont(std::make_unique<TFont>()), FBevel(std::make_unique<TGaSBevel>()) {
    FFont->SetColor(clBtnHighlight);
    FBevel->SetStyle(bsLowered);
    FBevel->SetSpacing(0);
    FBevel->SetWidth(1);
    // The handlers are connected last, so the initial settings above do not trigger them.
    FFont->OnChange = ChangeObjectHandler();
    FBevel->OnChange = ChangeObjectHandler();
}

TBarSettings::~TBarSettings() = default;

void TBarSettings::SetFont(TFont* Value) {
    if (Value == FFont.get())
        return;
    FFont->Assign(Value);
    ChangeObject(this);
}

void TBarSettings::SetBevel(TGaSBevel* Value) {
    if (Value && Value != FBevel.get())
        FBevel->Assign(Value);
}

// Zero and negative sizes are ignored, and the previous minimum stays in force.
void TBarSettings::SetminHeight(int Value) {
    if (Value <= 0)
        return;
    FMinHeight = Value;
    Change();
}

void TBarSettings::SetminWidth(int Value) {
    if (Value <= 0)
        return;
    FMinWidth = Value;
    Change();
}

// The direction follows the shape of BarRect; a square counts as vertical.
void TBarSettings::PaintBar(TCanvas* Canvas, int PPT) {
    if (BarRect.Height() < BarRect.Width())
        PaintHBar(Canvas, PPT);
    else
        PaintVBar(Canvas, PPT);
}

void TBarSettings::PaintHBar(TCanvas* Canvas, int PPT) {
    Paint(Canvas, PPT, true);
}

void TBarSettings::PaintVBar(TCanvas* Canvas, int PPT) {
    Paint(Canvas, PPT, false);
}

void TBarSettings::Paint(TCanvas* Canvas, int PPT, bool Horizontal) {
    const int W = BarRect.Width();
    const int H = BarRect.Height();
    if (W <= 0 || H <= 0)
        return;
    TBarImage Image(*this, W, H);
    Horizontal ? HorizontalShapes(Image, PPT) : VerticalShapes(Image, PPT);
    Finish(Canvas, Image, Horizontal);
}

void TBarSettings::HorizontalShapes(TBarImage& Image, int PPT) {
    const int W = Image.Width;
    const int H = Image.Height;
    switch (FStyle) {
    case bsBar: {
        // On 200 pixels, position 250 fills up to pixel 50, starting at the left edge or, with
        // opBidir, at the zero position.
        const double S = W / 1000.0;
        const int Start = FOptions.Contains(opBidir) ? GaRound(ZeroPPT * S) : 0;
        Image.Fill(Start, 0, GaRound(PPT * S), H);
        break;
    }
    case bsPoint: {
        // The marker is 3 pixels wide, and scaling by W - 3 keeps it inside: on 200 pixels,
        // position 1000 covers 197 to 199.
        const int P = GaRound(PPT * ((W - 3) / 1000.0));
        Image.Fill(P, 0, P + 3, H);
        break;
    }
    case bsLED_Bar: {
        // Each cell takes 4 pixels, 3 lit and 1 dividing line in the background colour. On 200
        // pixels there are 50 cells; position 500 lights 25, with lines at 3, 7 and so on up to
        // 99.
        const double S = W / 4000.0;
        const int Cells = GaRound(1000 * S);
        const int Margin = (W + 1 - 4 * Cells) / 2;
        const int N = GaRound(PPT * S);
        if (N > 0) {
            Image.Fill(Margin, 0, 4 * N, H);
            Image.Canvas()->Pen()->SetColor(FBkColor);
            for (int I = 1; I <= N; ++I) {
                Image.Canvas()->MoveTo(Margin + 4 * I - 1, 0);
                Image.Canvas()->LineTo(Margin + 4 * I - 1, H);
            }
        }
        break;
    }
    }
}

// As the horizontal shapes, growing upwards from the bottom.
void TBarSettings::VerticalShapes(TBarImage& Image, int PPT) {
    const int W = Image.Width;
    const int H = Image.Height;
    switch (FStyle) {
    case bsBar: {
        const double S = H / 1000.0;
        const int Base = FOptions.Contains(opBidir) ? GaRound(ZeroPPT * S) : 0;
        // Rows count downwards, so heights are subtracted from H: at height 100, position 250
        // fills rows 75 to 99.
        Image.Fill(0, H - GaRound(PPT * S), W, H - Base);
        break;
    }
    case bsPoint: {
        const int P = GaRound(PPT * ((H - 3) / 1000.0));
        Image.Fill(0, H - P - 3, W, H - P);
        break;
    }
    case bsLED_Bar: {
        const double S = H / 4000.0;
        const int Cells = GaRound(1000 * S);
        const int Margin = (H - 4 * Cells) / 2;
        const int N = GaRound(PPT * S);
        if (N > 0) {
            // At height 100, position 400 lights 10 cells in rows 60 to 98, divided by lines at
            // 95, 91 and so on upwards. The bottom row stays in the background colour.
            Image.Fill(0, H - Margin - 4 * N, W, H - Margin - 1);
            Image.Canvas()->Pen()->SetColor(FBkColor);
            for (int I = 1; I <= N; ++I) {
                Image.Canvas()->MoveTo(0, H - Margin - 4 * I - 1);
                Image.Canvas()->LineTo(W, H - Margin - 4 * I - 1);
            }
        }
        break;
    }
    }
}

namespace {

// Text pixels invert what lies under them (exclusive or with the white text), so the text reads over the
// filled and the empty part alike. Where that leaves a mid-grey all but unchanged, the text takes black or
// white instead, whichever stands out from it.
void InvertUnderText(TBitmap& Bar, TBitmap& Text) {
    // The loop takes its size from Bar alone, so Text must be at least as large; Finish gives both
    // the same size.
    for (int Y = 0; Y < Bar.Height(); ++Y) {
        uint8_t* Under = Bar.ScanLine(Y);
        const uint8_t* Ink = Text.ScanLine(Y);
        for (int X = 0; X < Bar.Width(); ++X) {
            uint8_t* P = Under + 4 * X;
            const uint8_t* T = Ink + 4 * X;
            // Black means no text was drawn here, so the bar pixel stays as it is.
            if ((T[0] | T[1] | T[2]) == 0)
                continue;
            int Change = 0;
            for (int C = 0; C < 3; ++C)
                Change = std::max(Change, std::abs((P[C] ^ T[C]) - P[C]));
            // The channel that changes most decides. A grey of 128 under white ink would become
            // 127, a change of 1, so it turns black instead; a grey of 80 would change by 95 and
            // turns white.
            if (Change >= 96) {
                for (int C = 0; C < 3; ++C)
                    P[C] ^= T[C];
            } else {
                // The bytes lie in the order blue, green, red, and the weights add up to 1000,
                // which keeps the result within 0..255.
                const int Luma = (P[2] * 299 + P[1] * 587 + P[0] * 114) / 1000;
                const uint8_t Value = Luma >= 128 ? 0 : 255;
                P[0] = P[1] = P[2] = Value;
            }
        }
    }
}

} // namespace

// The unit is written only along with the value, so opUnit without opValue has no effect.
void TBarSettings::Finish(TCanvas* Canvas, TBarImage& Image, bool Horizontal) {
    if (FOptions.Contains(opValue)) {
        TBitmap Text;
        Text.SetPixelFormat(pf32bit);
        Text.SetSize(Image.Width, Image.Height);
        TCanvas* T = Text.Canvas();
        T->Brush()->SetColor(clBlack);
        T->FillRect(Rect(0, 0, Image.Width, Image.Height));
        T->SetFont(FFont.get());
        // The ink works as the exclusive-or mask, so this colour replaces the one set in the font.
        T->Font()->SetColor(clBtnHighlight);
        T->Brush()->SetStyle(bsClear);
        const int Cx = Image.Width / 2;
        const int Cy = Image.Height / 2;
        const bool WithUnit = FOptions.Contains(opUnit);
        // A vertical bar showing a unit splits the text into two lines; otherwise one line is
        // centred.
        if (Horizontal || !WithUnit) {
            GaTextOut(T, Cx, Cy, WithUnit ? ValueText + " " + UnitText : ValueText, toMidCenter);
        } else {
            GaTextOut(T, Cx, Cy, ValueText, toBotCenter);
            GaTextOut(T, Cx, Cy, UnitText, toTopCenter);
        }
        InvertUnderText(Image.Bitmap, Text);
    }
    Canvas->Draw(BarRect.Left, BarRect.Top, &Image.Bitmap);
}

// Font and bevel are copied by content, so both objects keep their own. The values the owner sets
// for painting, such as BarRect and the texts, are not copied.
void TBarSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TBarSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->FColor = FColor;
    Target->FBkColor = FBkColor;
    Target->FFont->Assign(FFont.get());
    Target->FOptions = FOptions;
    Target->FStyle = FStyle;
    Target->FBevel->Assign(FBevel.get());
    Target->FMinWidth = FMinWidth;
    Target->FMinHeight = FMinHeight;
    Target->Change();
}

KV_PUBLISHED(TBarSettings) {
    KV_PROPERTY(Style);
    KV_PROPERTY(Font);
    KV_PROPERTY(Options);
    KV_PROPERTY(Color);
    KV_PROPERTY(BkColor);
    KV_PROPERTY(Bevel);
    KV_PROPERTY(minHeight);
    KV_PROPERTY(minWidth);
}
