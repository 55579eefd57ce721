#include "localisation/LxModule.h"

KV_PUBLISHED(TLxModule) {}

TLxModules* Modules = nullptr;

namespace {
struct TModulesLifetime {
    TModulesLifetime() { Modules = new TLxModules; }
    ~TModulesLifetime() {
        delete Modules;
        Modules = nullptr;
    }
} ModulesLifetime;
} // namespace

void TLxModules::Add(std::unique_ptr<TLxModule> Module) {
    for (const auto& Listed : FModules)
        if (&Listed->ClassType() == &Module->ClassType())
            return;
    FModules.push_back(std::move(Module));
}

bool TLxModules::TranslateComponent(TLxTranslator& Translator, TComponent* Component) const {
    for (const auto& M : FModules)
        if (M->TranslateComponent(Translator, Component))
            return true;
    return false;
}

bool TLxModules::FlipControl(TLxTranslator& Translator, TControl* Control,
                             TLxBidirectionalState& State) const {
    for (const auto& M : FModules)
        if (M->FlipControl(Translator, Control, State))
            return true;
    return false;
}

bool TLxModules::UnFlipControl(TLxTranslator& Translator, TControl* Control,
                               TLxBidirectionalState& State) const {
    for (const auto& M : FModules)
        if (M->UnFlipControl(Translator, Control, State))
            return true;
    return false;
}

bool TLxModules::ChangeComponentReadingOrder(TLxTranslator& Translator, TComponent* Component) const {
    for (const auto& M : FModules)
        if (M->ChangeComponentReadingOrder(Translator, Component))
            return true;
    return false;
}
