// The translation module for controls that keep texts and positions where the translator's property walk
// does not reach them.
#pragma once

#include "localisation/LxModule.h"

class TLxControlModule : public TLxModule {
    KV_CLASS(TLxControlModule, TLxModule)
public:
    explicit TLxControlModule(TComponent* AOwner) : TLxModule(AOwner) {}

    // Tab sheets stay where they are; a control on a tab sheet is mirrored within the page control's
    // active page.
    bool FlipControl(TLxTranslator& Translator, TControl* Control, TLxBidirectionalState& State) override;
};

// Adds the module to Modules once; translators call it when they are created.
void LxRegisterControlModule();
