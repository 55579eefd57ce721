// A label with an optional one-pixel border, a raised-text shadow 1 or 2 pixels deep, an extra left indent
// and blinking on a timer of its own.
#pragma once

#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"

#include <cstdint>
#include <memory>

KV_ENUM(TDRBorder, boNone, boSingle, boRaised, boLowered)

// Kept in a namespace of their own: blNone is also a bevel-line value.
namespace label3d {
KV_ENUM(TDRBlink, blNone, blBlink, blHiLo)
}
using label3d::TDRBlink;

class T3DLabel : public TLabel {
    KV_CLASS(T3DLabel, TLabel)
public:
    explicit T3DLabel(TComponent* AOwner);

    TColor HiColor() const { return FHiColor; }
    void SetHiColor(TColor Value) { Update(FHiColor, Value); }
    TColor LoColor() const { return FLoColor; }
    void SetLoColor(TColor Value) { Update(FLoColor, Value); }
    TDRBorder Border() const { return FBorder; }
    void SetBorder(TDRBorder Value) { Update(FBorder, Value); }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { Update(FCtl3D, Value); }
    int BlinkInterval() const { return FBlinkInterval; }
    void SetBlinkInterval(int Value);
    TDRBlink Blink() const { return FBlink; }
    void SetBlink(TDRBlink Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { Update(FShadowColor, Value); }
    uint8_t Deep() const { return FDeep; }
    // 1 or 2; other depths are ignored.
    void SetDeep(uint8_t Value);
    uint8_t LeftText() const { return FLeftText; }
    // Below 20; larger indents are ignored.
    void SetLeftText(uint8_t Value);

    // One blink step: the font colour toggles between high and low colour, or between the saved colour and
    // the background (which hides the text).
    void TimerTick();

protected:
    void Paint() override;

private:
    template <class T>
    void Update(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

    std::unique_ptr<TTimer> FTimer;
    TColor FHiColor = clBlue;
    TColor FLoColor = clNavy;
    TColor FSavedColor;
    bool FCtl3D = true;
    uint8_t FDeep = 1;
    uint8_t FLeftText = 0;
    TDRBorder FBorder = boNone;
    int FBlinkInterval = 300;
    TDRBlink FBlink = label3d::blNone;
    TColor FShadowColor = clBtnHighlight;
};
