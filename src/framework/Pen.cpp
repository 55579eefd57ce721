/*
 * Holds the pen's four properties and reports changes through OnChange. A setter given the current
 * value does nothing, so setters report only real changes; Assign reports once, after all four are
 * copied, whether or not they differ.
 */
#include "framework/Pen.h"

KV_PUBLISHED(TPen) {
    KV_PROPERTY(Color).Default(clBlack);
    KV_PROPERTY(Mode).Default(pmCopy);
    KV_PROPERTY(Style).Default(psSolid);
    KV_PROPERTY(Width).Default(1);
}

void TPen::Assign(TPersistent* Source) {
    if (auto* Pen = dynamic_cast<TPen*>(Source)) {
        FColor = Pen->FColor;
        FWidth = Pen->FWidth;
        FStyle = Pen->FStyle;
        FMode = Pen->FMode;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TPen::SetWidth(int Value) {
    // A negative width is dropped without an error; 0 is accepted.
    if (Value < 0 || Value == FWidth)
        return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value) {
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

void TPen::Changed() {
    if (OnChange)
        OnChange(this);
}
