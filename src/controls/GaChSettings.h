// A signal with a current value of its own (a channel).
#pragma once

#include "controls/GaSignalSettings.h"
#include "framework/Color.h"

class TChSettings : public TSignalSettings {
    KV_CLASS(TChSettings, TSignalSettings)
public:
    float Value() const { return FValue; }
    // The digit follows the value, and the value follows the digit.
    void SetValue(float Value);
    int Digit() const { return FDigit; }
    void SetDigit(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Update(FVisible, Value); }
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int Value) { Update(FPenWidth, Value); }
    int AbsDigit() const;
    float AbsDigitToValue(int AbsDigit) const;

    TNotifyEvent OnValueChange;

private:
    void ValueChange();

    float FValue = 0;
    int FDigit = 0;
    TColor FColor = clBlack;
    bool FVisible = true;
    int FPenWidth = 1;
};
