// A caption text with its font, placement and offset.
#pragma once

#include "controls/GaPersistent.h"
#include "controls/GaText.h"
#include "framework/Font.h"

#include <memory>

class TGaText : public TGaPersistent {
    KV_CLASS(TGaText, TGaPersistent)
public:
    TGaText();
    ~TGaText() override;

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { Update(FText, Value); }
    // Lends the owned font. Changes made through this pointer are reported by the font's OnChange,
    // which the constructor connects.
    TFont* Font() const { return FFont.get(); }
    // Copies into the owned font, whose own change report notifies.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    // TGaValInd::DrawCaption adds both offsets to the caption's reference point, so positive
    // values move it right and down.
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value) { Update(FOffsetX, Value); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value) { Update(FOffsetY, Value); }
    toPos Pos() const { return FPos; }
    void SetPos(toPos Value) { Update(FPos, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Update(FVisible, Value); }

private:
    AnsiString FText;
    // Created once in the constructor; SetFont copies into it instead of replacing it, so pointers
    // from Font() last as long as the caption.
    std::unique_ptr<TFont> FFont;
    int FOffsetX = 0;
    int FOffsetY = 0;
    toPos FPos = toTopLeft;
    bool FVisible = true;
};
