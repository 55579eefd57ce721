// An LED lamp: shape, lit and dark colour and size; the owning control sets where it is drawn.
#pragma once

#include "controls/GaPersistent.h"
#include "controls/GaShapes.h"
#include "framework/Color.h"

class TLED : public TGaPersistent {
    KV_CLASS(TLED, TGaPersistent)
public:
    TLEDShape Shape() const { return FShape; }
    void SetShape(TLEDShape Value) { Update(FShape, Value); }
    TColor ColorOn() const { return FColorOn; }
    void SetColorOn(TColor Value) { Update(FColorOn, Value); }
    TColor ColorOff() const { return FColorOff; }
    void SetColorOff(TColor Value) { Update(FColorOff, Value); }
    int Width() const { return FWidth; }
    // 4 to 30 pixels (the installer profile: 4 to 40); other sizes are ignored.
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);

    const TRect& DrawRect() const { return FRect; }
    void SetDrawRect(const TRect& Value) { FRect = Value; }
    // Paints the lamp in its rectangle, outlined in the button shadow colour.
    void Draw(TCanvas* Canvas, bool On) const;

private:
    void SetSize(int& Field, int Value);

    TLEDShape FShape = sRound;
    TColor FColorOn = clLime;
    TColor FColorOff = clBtnFace;
    int FWidth = 13;
    int FHeight = 13;
    TRect FRect;
};
