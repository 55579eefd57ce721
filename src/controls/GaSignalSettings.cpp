/*
 * Converts between signal values and the per-mille display axis. Changes to the value ends pass
 * through SetEnd and Change, which recomputes the cached ranges and factors before the base class
 * is told, so the conversions never work from the old ones by then.
 */
#include "controls/GaSignalSettings.h"

#include "controls/GaNumbers.h"
#include "controls/GaProfile.h"
#include "controls/GaRound.h"

void TSignalSettings::SetValueFrom(float Value) {
    SetEnd(FValueFrom, FValueTo, Value, GaInstallerBuild());
}

void TSignalSettings::SetValueTo(float Value) {
    SetEnd(FValueTo, FValueFrom, Value);
}

void TSignalSettings::SetEnd(float& End, const float& Other, float Value, bool ZeroAsTiny) {
    // An end equal to the other is refused, which keeps the range from becoming zero here.
    if (Value == End || Value == Other)
        return;
    End = ZeroAsTiny && Value == 0 ? 1e-6f : Value;
    if (FLogScale) {
        int Exponent = 0;
        // The nested call stores the rounded value and stops once rounding returns the value
        // already held. Each level that stores calls Change.
        SetEnd(End, Other, float(GaRoundLogValue(Value, Exponent)));
    }
    Change();
}

void TSignalSettings::Change() {
    Recompute();
    TGaPersistent::Change();
}

// Ranges come first because the factors divide by them. A range that is not positive leaves the
// factors divided by it at their earlier values.
void TSignalSettings::Recompute() {
    if (!(FValueFrom >= 0 && FValueTo <= 0))
        FValueRange = FValueTo - FValueFrom;
    // The 64-bit subtraction cannot overflow before clamping.
    if (!(FDigitalFrom >= 0 && FDigitalTo <= 0))
        FDigitRange = GaClampToInt(int64_t(FDigitalTo) - FDigitalFrom);
    if (FDigitRange > 0)
        FValuePerDigit = FValueRange / float(FDigitRange);
    if (FValueRange > 0) {
        FDigitsPerValue = float(FDigitRange) / FValueRange;
        FPPTPerValue = 1000.0f / FValueRange;
    }
}

// With ends 10 and 60 the factor is 20, so 22.5 gives 250, and GetValue turns 250 back into 22.5.
// Values outside the ends fall below 0 or above 1000.
int TSignalSettings::GetPPT(float Value) const {
    return GaRound(double(Value - FValueFrom) * double(FPPTPerValue));
}

float TSignalSettings::GetValue(int PPT) const {
    return FValueRange / 1000.0f * float(PPT) + FValueFrom;
}

void TSignalSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TSignalSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->SetDigitalFrom(FDigitalFrom);
    Target->SetDigitalTo(FDigitalTo);
    Target->SetValueFormat(FValueFormat);
    Target->SetValueFrom(FValueFrom);
    Target->SetValueTo(FValueTo);
    Target->SetValueUnit(FValueUnit);
    Target->SetName1(FName1);
    Target->SetName2(FName2);
}

// Picks the longer part around the first semicolon, the second on a tie: "0.0;0" gives "0.0".
AnsiString GaGetValueFormat(const AnsiString& Format) {
    const auto At = Format.find(';');
    if (At == AnsiString::npos)
        return Format;
    const AnsiString Before = Format.substr(0, At);
    const AnsiString After = Format.substr(At + 1);
    return Before.size() > After.size() ? Before : After;
}

KV_PUBLISHED(TSignalSettings) {
    KV_PROPERTY(DigitalFrom);
    KV_PROPERTY(DigitalTo);
    KV_PROPERTY(Name1);
    KV_PROPERTY(Name2);
    KV_PROPERTY(ValueFormat);
    KV_PROPERTY(ValueFrom);
    KV_PROPERTY(ValueTo);
    KV_PROPERTY(ValueUnit);
}
