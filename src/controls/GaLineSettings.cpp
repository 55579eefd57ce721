/*
 * Owns a pen and connects its OnChange to this object's change handler, so edits made directly on
 * the pen are reported too.
 */
#include "controls/GaLineSettings.h"

TGaLineSettings::TGaLineSettings() : FPen(std::make_unique<TPen>()) {
    FPen->OnChange = ChangeObjectHandler();
}

TGaLineSettings::~TGaLineSettings() = default;

void TGaLineSettings::SetPen(TPen* Value) {
    if (Value == FPen.get())
        return;
    FPen->Assign(Value);
    Change();
}

KV_PUBLISHED(TGaLineSettings) {
    KV_PROPERTY(Pen);
    KV_PROPERTY(Length);
    KV_PROPERTY(Offset).Default(0);
    KV_PROPERTY(Visible).Default(true);
}
