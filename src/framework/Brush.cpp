/*
 * Holds a brush's colour and style and calls OnChange after the setters alter either, or after
 * Assign copies both.
 */
#include "framework/Brush.h"

KV_PUBLISHED(TBrush) {
    KV_PROPERTY(Color).Default(clWhite);
    KV_PROPERTY(Style).Default(bsSolid);
}

void TBrush::Assign(TPersistent* Source) {
    if (auto* Brush = dynamic_cast<TBrush*>(Source)) {
        FColor = Brush->FColor;
        FStyle = Brush->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
    // The same colour still has work to do on a clear brush, which must turn solid.
    if (Value == FColor && FStyle != bsClear)
        return;
    FColor = Value;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TBrush::Changed() {
    if (OnChange)
        OnChange(this);
}
