/*
 * Ties the owned font's change report to the caption's own notification and publishes the
 * caption's properties.
 */
#include "controls/GaTextSettings.h"

TGaText::TGaText() : FFont(std::make_unique<TFont>()) {
    FFont->OnChange = ChangeObjectHandler();
}

TGaText::~TGaText() = default;

KV_PUBLISHED(TGaText) {
    KV_PROPERTY(Text);
    KV_PROPERTY(Font);
    KV_PROPERTY(OffsetX);
    KV_PROPERTY(OffsetY);
    KV_PROPERTY(Pos);
    KV_PROPERTY(Visible);
}
