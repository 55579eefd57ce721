/*
 * Copies arrow settings between objects and publishes them with their defaults.
 */
#include "controls/GaArrowSettings.h"

// Writing the fields directly keeps the closing Change the only notification raised here; other
// destination types go to the base class.
void TArrowSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TArrowSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->FShape = FShape;
    Target->FColorPen = FColorPen;
    Target->FColorBrush = FColorBrush;
    Target->FColorCP1Pen = FColorCP1Pen;
    Target->FColorCP1Brush = FColorCP1Brush;
    Target->FColorCP2Pen = FColorCP2Pen;
    Target->FColorCP2Brush = FColorCP2Brush;
    Target->Change();
}

// These defaults repeat the initial values in the class and must change with them.
KV_PUBLISHED(TArrowSettings) {
    KV_PROPERTY(Shape).Default(0);
    KV_PROPERTY(ColorPen).Default(clBlack);
    KV_PROPERTY(ColorBrush).Default(clLime);
    KV_PROPERTY(ColorCP1Pen).Default(clBlack);
    KV_PROPERTY(ColorCP1Brush).Default(clBlack);
    KV_PROPERTY(ColorCP2Pen).Default(clBlack);
    KV_PROPERTY(ColorCP2Brush).Default(clBtnFace);
}
