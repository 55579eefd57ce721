/*
 * Checks a lamp's size and passes its painting to GaDrawLED. Drawing uses FRect alone, so a new
 * width or height shows only once the owner sets a matching rectangle.
 */
#include "controls/GaLED.h"

#include "controls/GaProfile.h"

void TLED::SetWidth(int Value) {
    SetSize(FWidth, Value);
}

void TLED::SetHeight(int Value) {
    SetSize(FHeight, Value);
}

// Field refers to FWidth or FHeight, so both share one range check.
void TLED::SetSize(int& Field, int Value) {
    const int Largest = GaInstallerBuild() ? 40 : 30;
    if (Value >= 4 && Value <= Largest)
        Update(Field, Value);
}

void TLED::Draw(TCanvas* Canvas, bool On) const {
    GaDrawLED(Canvas, FRect, FShape, clBtnShadow, On ? FColorOn : FColorOff);
}

KV_PUBLISHED(TLED) {
    KV_PROPERTY(Shape).Default(sRound);
    KV_PROPERTY(ColorOn).Default(clLime);
    KV_PROPERTY(ColorOff).Default(clBtnFace);
    KV_PROPERTY(Width).Default(13);
    KV_PROPERTY(Height).Default(13);
}
