// The translation module for controls that keep texts and positions where the translator's property walk
// does not reach them.
#pragma once

#include "localisation/LxModule.h"

class TLxControlModule : public TLxModule {
    KV_CLASS(TLxControlModule, TLxModule)
public:
    explicit TLxControlModule(TComponent* AOwner) : TLxModule(AOwner) {}

    // String grids' title cells, outline lines, list-view items with their sub-items and tree-view nodes,
    // as far as the translator's targets select them; true for any of these four kinds of control.
    bool TranslateComponent(TLxTranslator& Translator, TComponent* Component) override;

    // Tab sheets stay where they are; a control on a tab sheet is mirrored within the page control's
    // active page.
    bool FlipControl(TLxTranslator& Translator, TControl* Control, TLxBidirectionalState& State) override;
    // A status bar's left and right panels swap their alignment; true for status bars.
    bool ChangeComponentReadingOrder(TLxTranslator& Translator, TComponent* Component) override;
};

// Adds the module to Modules once; translators call it when they are created.
void LxRegisterControlModule();
