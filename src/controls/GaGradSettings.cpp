/*
 * Copies a gradient's settings onto another through the target's setters, then calls the target's
 * Change even when no value differed; other target types go to the base class.
 */
#include "controls/GaGradSettings.h"

void TGaGradSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TGaGradSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->SetColorFrom(FColorFrom);
    Target->SetColorTo(FColorTo);
    Target->SetVisible(FVisible);
    Target->SetStyle(FStyle);
    Target->Change();
}

KV_PUBLISHED(TGaGradSettings) {
    KV_PROPERTY(ColorFrom).Default(GaGradColorFrom);
    KV_PROPERTY(ColorTo).Default(GaGradColorTo);
    KV_PROPERTY(Visible);
    KV_PROPERTY(Style);
}
