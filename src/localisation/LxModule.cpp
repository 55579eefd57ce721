/*
 * Keeps the program's list of translation modules and passes each question to them in turn. The
 * four public questions share one loop, Ask, and differ in the module method they call. A static
 * object creates the list at start-up and deletes it at exit.
 */
#include "localisation/LxModule.h"

KV_PUBLISHED(TLxModule) {}

TLxModules* Modules = nullptr;

namespace {
// Modules itself is constant-initialized, so its nullptr cannot overwrite the list created here.
struct TModulesLifetime {
    TModulesLifetime() { Modules = new TLxModules; }
    ~TModulesLifetime() {
        delete Modules;
        Modules = nullptr;
    }
} ModulesLifetime;
} // namespace

// Module must not be null. Classes are compared by the address of their class object, and a
// rejected module is destroyed on return.
void TLxModules::Add(std::unique_ptr<TLxModule> Module) {
    for (const auto& Listed : FModules)
        if (&Listed->ClassType() == &Module->ClassType())
            return;
    FModules.push_back(std::move(Module));
}

template <class Question>
bool TLxModules::Ask(Question&& Handles) const {
    for (const auto& M : FModules)
        if (Handles(*M))
            return true;
    return false;
}

bool TLxModules::TranslateComponent(TLxTranslator& Translator, TComponent* Component) const {
    return Ask([&](TLxModule& M) { return M.TranslateComponent(Translator, Component); });
}

bool TLxModules::FlipControl(TLxTranslator& Translator, TControl* Control,
                             TLxBidirectionalState& State) const {
    return Ask([&](TLxModule& M) { return M.FlipControl(Translator, Control, State); });
}

bool TLxModules::UnFlipControl(TLxTranslator& Translator, TControl* Control,
                               TLxBidirectionalState& State) const {
    return Ask([&](TLxModule& M) { return M.UnFlipControl(Translator, Control, State); });
}

bool TLxModules::ChangeComponentReadingOrder(TLxTranslator& Translator, TComponent* Component) const {
    return Ask([&](TLxModule& M) { return M.ChangeComponentReadingOrder(Translator, Component); });
}
