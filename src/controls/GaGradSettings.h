// A gradient fill's colours, style and visibility.
#pragma once

#include "controls/GaGradient.h"
#include "controls/GaPersistent.h"

constexpr TColor GaGradColorFrom = 14869218; // grey 226
constexpr TColor GaGradColorTo = 9408399;    // grey 143

// Setters hand their field to Update instead of storing directly. A new property should do the
// same, and must also be added to AssignTo and the published list, or copies will lack it.
class TGaGradSettings : public TGaPersistent {
    KV_CLASS(TGaGradSettings, TGaPersistent)
public:
    TColor ColorFrom() const { return FColorFrom; }
    void SetColorFrom(TColor Value) { Update(FColorFrom, Value); }
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value) { Update(FColorTo, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Update(FVisible, Value); }
    TGradientStyle Style() const { return FStyle; }
    void SetStyle(TGradientStyle Value) { Update(FStyle, Value); }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // Uses the constant that the published default names, so a new object and that default agree.
    TColor FColorFrom = GaGradColorFrom;
    TColor FColorTo = GaGradColorTo;
    bool FVisible = false;
    TGradientStyle FStyle = gsHorizontal1;
};
