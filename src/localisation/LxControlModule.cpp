#include "localisation/LxControlModule.h"

#include "framework/ComCtrls.h"
#include "localisation/LxTranslator.h"

KV_PUBLISHED(TLxControlModule) {}

bool TLxControlModule::FlipControl(TLxTranslator&, TControl* Control, TLxBidirectionalState& State) {
    if (dynamic_cast<TTabSheet*>(Control) != nullptr)
        return true;
    auto* Sheet = dynamic_cast<TTabSheet*>(Control->Parent());
    if (Sheet == nullptr)
        return false;
    // Only once: moving an already mirrored control again would put it back at every later pass.
    if (State.Flipped)
        return true;
    State.Flipped = true;
    TPageControl* Pages = Sheet->PageControl();
    TTabSheet* Active = Pages != nullptr ? Pages->ActivePage() : nullptr;
    int Width = Active != nullptr ? Active->ClientWidth() : Sheet->ClientWidth();
    Control->SetLeft(Width - Control->Width() - Control->Left());
    return true;
}

void LxRegisterControlModule() {
    if (Modules != nullptr)
        Modules->Add(std::make_unique<TLxControlModule>(nullptr));
}
