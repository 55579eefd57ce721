// Buttons with glyphs: the bitmap button and the speed button.
#pragma once

#include "framework/Bitmap.h"
#include "framework/StdCtrls.h"

#include <memory>

KV_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
KV_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore,
        bkAll)
using TNumGlyphs = int;

// The glyph and caption of a button: a strip of up to four images (up, disabled, down, exclusive) whose
// bottom-left pixel colour is transparent, placed beside the caption by layout, margin and spacing.
class TButtonGlyph {
public:
    TButtonGlyph();
    TBitmap* Glyph() const { return FGlyph.get(); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);

    // Paints the glyph and the caption inside Client; State picks the image (0 up, 1 disabled, 2 down).
    void Draw(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
              int Margin, int Spacing, int State, bool Enabled) const;

private:
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
};

class TBitBtn : public TButton {
    KV_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);

    TBitmap* Glyph() const { return FGlyph.Glyph(); }
    void SetGlyph(TBitmap* Value);
    TNumGlyphs NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    TBitBtnKind Kind() const { return FKind; }
    // Gives the kind's caption, modal result and Default or Cancel.
    void SetKind(TBitBtnKind Value);

    void Click() override;

protected:
    void DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State) override;

private:
    TButtonGlyph FGlyph;
    int FSpacing = 4;
    int FMargin = -1;
    TButtonLayout FLayout = blGlyphLeft;
    TBitBtnKind FKind = bkCustom;
};

class TSpeedButton : public TGraphicControl {
    KV_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);

    TBitmap* Glyph() const { return FGlyph.Glyph(); }
    void SetGlyph(TBitmap* Value);
    TNumGlyphs NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // Buttons of one GroupIndex (not 0) on one parent stay down one at a time.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }

protected:
    void Paint() override;
    bool WidgetEvent(QEvent* Event) override;
    // Whether the pointer holds the button pressed now.
    bool Pressed() const { return FPressed; }

private:
    TButtonGlyph FGlyph;
    int FSpacing = 4;
    int FMargin = -1;
    TButtonLayout FLayout = blGlyphLeft;
    bool FFlat = false;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FPressed = false;
};
