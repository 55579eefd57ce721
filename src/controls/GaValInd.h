// A boxed numeric read-out that paints itself: a 3-D frame sized for its format, an optional caption around
// it, and the value drawn right-aligned inside.
#pragma once

#include "controls/GaBtnBevel.h"
#include "controls/GaOffset.h"
#include "controls/GaTextSettings.h"

class TGaValInd : public TGaPersistent {
    KV_CLASS(TGaValInd, TGaPersistent)
public:
    TGaValInd();
    ~TGaValInd() override;

    const AnsiString& FormatStr() const { return FFormatStr; }
    void SetFormatStr(const AnsiString& Value) { Update(FFormatStr, Value); }
    TGaBevelSettings* Bevel() const { return FBevel.get(); }
    void SetBevel(TGaBevelSettings* Value) { FBevel->Assign(Value); }
    TGaText* Caption() const { return FCaption.get(); }
    void SetCaption(TGaText* Value) { FCaption->Assign(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value) { Update(FOffsetX, Value); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value) { Update(FOffsetY, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Update(FVisible, Value); }
    TGaOffset* TxtSpacing() const { return FTxtSpacing.get(); }
    void SetTxtSpacing(TGaOffset* Value) { FTxtSpacing->Assign(Value); }

    // Places the box at Point by Pos (one pixel right of it, offsets added), draws caption, frame and the
    // format as a placeholder; IndRect becomes the text area inside.
    void Draw(TCanvas* Canvas, TPoint Point, toPos Pos);
    // Shows Value in the text area of the last Draw.
    void DrawValue(TCanvas* Canvas, double Value);

    const TRect& IndRect() const { return FIndRect; }

private:
    void DrawCaption(TCanvas* Canvas);

    AnsiString FFormatStr = "##0.0";
    std::unique_ptr<TGaBevelSettings> FBevel;
    std::unique_ptr<TGaText> FCaption;
    TColor FColor = clBlack;
    std::unique_ptr<TFont> FFont;
    int FOffsetX = 0;
    int FOffsetY = 0;
    bool FVisible = true;
    std::unique_ptr<TGaOffset> FTxtSpacing;
    TRect FIndRect;
    int FTextMargin = 0;
};
