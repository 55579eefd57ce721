// Translation modules: components registered once per program that a translator asks about every component
// before its own handling (controls whose texts its property walk does not reach, mirroring special cases).
#pragma once

#include "framework/Component.h"

#include <memory>
#include <vector>

class TControl;
class TLxTranslator;
struct TLxBidirectionalState;

class TLxModule : public TComponent {
    KV_CLASS(TLxModule, TComponent)
public:
    explicit TLxModule(TComponent* AOwner) : TComponent(AOwner) {}

    // Each answers true when the module has handled the case.
    virtual bool TranslateComponent(TLxTranslator&, TComponent*) { return false; }
    virtual bool FlipControl(TLxTranslator&, TControl*, TLxBidirectionalState&) { return false; }
    virtual bool UnFlipControl(TLxTranslator&, TControl*, TLxBidirectionalState&) { return false; }
    virtual bool ChangeComponentReadingOrder(TLxTranslator&, TComponent*) { return false; }
};

// Owns its modules; asks them in the order of registration until one answers true.
class TLxModules {
public:
    // Ignored when a module of the same class is listed already.
    void Add(std::unique_ptr<TLxModule> Module);
    int GetCount() const { return static_cast<int>(FModules.size()); }
    bool TranslateComponent(TLxTranslator& Translator, TComponent* Component) const;
    bool FlipControl(TLxTranslator& Translator, TControl* Control, TLxBidirectionalState& State) const;
    bool UnFlipControl(TLxTranslator& Translator, TControl* Control, TLxBidirectionalState& State) const;
    bool ChangeComponentReadingOrder(TLxTranslator& Translator, TComponent* Component) const;

private:
    // True as soon as one module, asked in order, answers true.
    template <class Question>
    bool Ask(Question&& Handles) const;

    std::vector<std::unique_ptr<TLxModule>> FModules;
};

// Created at start-up before any module registers; nil once the program has ended.
extern TLxModules* Modules;
