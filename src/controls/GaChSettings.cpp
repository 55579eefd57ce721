/*
 * Converts between a channel's value and its digit through the scale of the signal, storing both
 * before the change event is raised.
 */
#include "controls/GaChSettings.h"

#include "controls/GaRound.h"

void TChSettings::SetValue(float Value) {
    if (Value == FValue)
        return;
    // The fields are set directly, not through SetDigit, which would replace the value by that of
    // the rounded digit. At 10 digits per value with both ranges from 0, 2.54 gives digit 25 and
    // stays 2.54.
    FDigit = GaRound(double(Value - ValueFrom()) * DigitsPerValue() + DigitalFrom());
    FValue = Value;
    ValueChange();
}

void TChSettings::SetDigit(int Value) {
    if (Value == FDigit)
        return;
    FDigit = Value;
    FValue = float((double(Value) - DigitalFrom()) * ValuePerDigit() + ValueFrom());
    ValueChange();
}

int TChSettings::AbsDigit() const {
    // The 64-bit difference cannot overflow before it is clamped.
    return GaClampToInt(int64_t(FDigit) - DigitalFrom());
}

float TChSettings::AbsDigitToValue(int AbsDigit) const {
    return float(AbsDigit) * ValuePerDigit() + ValueFrom();
}

void TChSettings::ValueChange() {
    if (OnValueChange)
        OnValueChange(this);
}

KV_PUBLISHED(TChSettings) {
    KV_EVENT(OnValueChange);
    KV_PROPERTY(Value);
    KV_PROPERTY(Digit);
    KV_PROPERTY(Color);
    KV_PROPERTY(Visible).Default(true);
    KV_PROPERTY(PenWidth).Default(1);
}
