// A gradient as a setting of a control: colours, direction and number of bands, drawn by GradientFillRect.
#pragma once

#include "framework/Color.h"
#include "framework/Persistent.h"
#include "imaging/GradientFill.h"

class TImGradient : public TPersistent {
    KV_CLASS(TImGradient, TPersistent)
public:
    // Another gradient is copied whole and signals a change.
    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* Canvas, const TRect& Rect);

    TFillDirection Direction() const { return FDirection; }
    void SetDirection(TFillDirection Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    uint8_t StepCount() const { return FStepCount; }
    void SetStepCount(uint8_t Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    TNotifyEvent OnChange;

private:
    template <class T>
    void Store(T& Field, T Value);
    void Changed();

    TFillDirection FDirection = fdTopToBottom;
    TColor FStartColor = clSilver;
    TColor FEndColor = clGray;
    uint8_t FStepCount = 64;
    bool FVisible = false;
};
