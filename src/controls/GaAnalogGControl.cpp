/*
 * Keeps a value, its digit and its per-mille position in step and turns changes of them into
 * events. SetValue and SetDigit convert one into the other and, at run time, call ValueChange,
 * which derives the position from the digit and runs the sector, limit, overflow and
 * minimum/maximum checks before building the hint. Changed settings arrive through ParamChange,
 * which recomputes the scale before the digit. The checks remember their last state, so they
 * report transitions rather than every value.
 */
#include "controls/GaAnalogGControl.h"

#include "controls/GaNumbers.h"
#include "controls/GaRound.h"
#include "rtl/FormatFloat.h"

#include <cmath>

TGaAnalogGControl::TGaAnalogGControl(TComponent* AOwner)
    : TGaGraphicControl(AOwner), FSignalSettings(std::make_unique<TSignalSettings>()),
      FSectorSettings(std::make_unique<TSectorSettings>()), FMinMax(std::make_unique<TMinMax>()) {
    SetParentFont(false);
    Font()->SetName("Arial");
    Font()->SetSize(8);
    LimitCheck();
}

TGaAnalogGControl::~TGaAnalogGControl() = default;

// Both extremes restart from the sentinels TrackMinMax recognises as nothing tracked yet. Until
// FLoaded is set, font changes do not reach ParamChange.
void TGaAnalogGControl::Loaded() {
    TGaGraphicControl::Loaded();
    FSignalSettings->OnChange = ParamChangeHandler();
    FSectorSettings->OnChange = ParamChangeHandler();
    FMinMax->MinField() = GaNoMin;
    FMinMax->MaxField() = GaNoMax;
    FMinMax->OnChange = [this](TObject* Sender) {
        MinMaxChange(Sender);
    };
    FLoaded = true;
}

void TGaAnalogGControl::FontChanged() {
    TGaGraphicControl::FontChanged();
    if (FLoaded)
        ParamChange(Font());
}

void TGaAnalogGControl::SetValue(float Value) {
    if (Value == FValue)
        return;
    if (FLogScale && Value <= 0)
        return;
    FValue = Value;
    // The digit must be current before ValueChange runs, because the position is computed from the
    // digit and not from the value.
    DigitFromValue();
    Designing() ? ParamChange(this) : ValueChange();
}

// The digit is stored unclamped, so CheckOverflow can report a position outside the scale. On a
// log scale with a range starting at 1 and a factor of 300 digits per decade, digit 600 above the
// start gives 10^2 = 100.
void TGaAnalogGControl::SetDigit(int Value) {
    if (Value == FDigit)
        return;
    FDigit = Value;
    const TSignalSettings& S = *FSignalSettings;
    if (!FLogScale)
        FValue = float((double(Value) - S.DigitalFrom()) * S.ValuePerDigit() + S.ValueFrom());
    else if (FLogFactor - FLogOffset != 0 && FLogFactor != 0)
        FValue = float(std::pow(10.0, (double(Value) - S.DigitalFrom()) / FLogFactor - FLogOffset));
    Designing() ? ParamChange(this) : ValueChange();
}

void TGaAnalogGControl::SetLimitUpper(float Value) {
    if (Value == FLimitUpper)
        return;
    FLimitUpper = Value;
    // Processing the unchanged value again tests it against the new limit at once; it also raises
    // OnValueChange.
    ValueChange();
}

void TGaAnalogGControl::SetLimitLower(float Value) {
    if (Value == FLimitLower)
        return;
    // With 0 stored as 0.0001, a value of exactly 0 counts as below the limit.
    FLimitLower = Value == 0 ? 0.0001f : Value;
    ValueChange();
}

// Only switching the automatic hint on rebuilds it here; other option changes show when the next
// value is processed.
void TGaAnalogGControl::SetHintOptions(THintOptions Value) {
    const bool SwitchedOn = Value.Contains(hoAutoHint) && !FHintOptions.Contains(hoAutoHint);
    FHintOptions = Value;
    if (SwitchedOn)
        ValueChange();
}

// A log scale needs a positive start and value, so either one at 0 or below becomes 0.001. The
// factors must be updated before the digit is derived from them.
void TGaAnalogGControl::SetLogScale(bool Value) {
    FLogScale = Value;
    TSignalSettings& S = *FSignalSettings;
    S.SetLogScale(Value);
    if (Value) {
        if (FValue <= 0)
            FValue = 0.001f;
        int Exponent = 0;
        S.SetValueFrom(S.ValueFrom() <= 0 ? 0.001f : float(GaRoundLogValue(S.ValueFrom(), Exponent)));
        S.SetValueTo(float(GaRoundLogValue(S.ValueTo(), Exponent)));
        UpdateLogFactors();
    }
    DigitFromValue();
    LogScaleChanged();
}

void TGaAnalogGControl::LogScaleChanged() {
    Change();
}

// Digits per decade and the decade of the range's start. A range whose ends are equal, or not both
// positive, has no decades: one decade then spans the digit range, so no division by zero ever happens.
void TGaAnalogGControl::UpdateLogFactors() {
    // A range from 0.1 to 1000 over 4000 digits spans four decades: the factor is 1000 and the
    // offset log10(1 / 0.1) = 1.
    const TSignalSettings& S = *FSignalSettings;
    const double From = S.ValueFrom();
    const double Ratio = From > 0 ? S.ValueTo() / From : 0;
    FLogFactor = Ratio > 0 && Ratio != 1 ? S.DigitRange() / std::log10(Ratio) : S.DigitRange();
    FLogOffset = From > 0 ? std::log10(1 / From) : 0;
}

// On that log scale the value 10 gives log10(10 * 10) * 1000 = 2000 digits above the start. The
// start is added in 64 bits and the sum clamped, so it cannot wrap. A log scale without a positive
// start leaves the digit as it was.
void TGaAnalogGControl::DigitFromValue() {
    const TSignalSettings& S = *FSignalSettings;
    if (FLogScale && S.ValueFrom() > 0 && FValue > 0)
        FDigit = GaClampToInt(int64_t(GaRound(std::log10((1.0 / S.ValueFrom()) * FValue) * FLogFactor)) +
                              S.DigitalFrom());
    else if (!FLogScale)
        FDigit = GaRound(double(FValue - S.ValueFrom()) * S.DigitsPerValue() + S.DigitalFrom());
}

// Does not process the value itself: TGaBar, for one, invalidates afterwards, and its Paint calls
// ValueChange.
void TGaAnalogGControl::ParamChange(TObject*) {
    FSignalSettings->Recompute();
    if (FLogScale) {
        UpdateLogFactors();
        if (FValue <= 0)
            FValue = 1;
    }
    DigitFromValue();
    if (OnSettingsChange)
        OnSettingsChange(this);
}

// The order matters: sectors are tested against the raw position, which CheckOverflow then clips
// to 0..1000. With a digit range of 2000, a digit 500 above the start gives position 250. A new
// extreme re-enters this method through MinMaxChange.
void TGaAnalogGControl::ValueChange() {
    const TSignalSettings& S = *FSignalSettings;
    FValueText = FormatFloat(S.ValueFormat(), FValue);
    // An empty digit range has no positions: everything sits at the start.
    FPPT = S.DigitRange() == 0 ? 0 : GaRound((1000.0 / S.DigitRange()) * (double(FDigit) - S.DigitalFrom()));
    CheckSectors();
    LimitCheck();
    CheckOverflow();
    if (!Designing())
        TrackMinMax();
    SetHint();
    if (OnValueChange)
        OnValueChange(this);
}

// Where sectors overlap, the highest index gives the colour, and the last colour stays after all
// are left. The event fires once per sector that was entered or left.
void TGaAnalogGControl::CheckSectors() {
    for (int I = 0; I < 3; ++I) {
        const TSectorSettings::TSector& Sector = FSectorSettings->Sector(I);
        const bool Inside = Sector.Contains(FPPT);
        const bool Was = FInSector[I];
        FInSector[I] = Inside;
        if (Inside)
            FSectorColor = Sector.Color;
        if (Inside != Was && OnSectorChange)
            OnSectorChange(this, I == 0, I == 1, I == 2, Inside);
    }
}

// A value equal to a limit does not exceed it. The flags are stored before the calls, so handlers
// see the new state.
void TGaAnalogGControl::LimitCheck() {
    const bool Upper = FValue > FLimitUpper;
    const bool Lower = FValue < FLimitLower;
    if (Upper == FUpperLimitExceeded && Lower == FLowerLimitExceeded)
        return;
    FUpperLimitExceeded = Upper;
    FLowerLimitExceeded = Lower;
    LimitChange();
    if (OnLimit)
        OnLimit(this, Lower, Upper);
}

// Reports the raw position once on leaving the scale and once on returning. The sequence 1200,
// 1300, 700 reports 1200 and 700, while the stored position becomes 1000, 1000, 700.
void TGaAnalogGControl::CheckOverflow() {
    auto Report = [this](int PPT) {
        OverflowChange(PPT);
        if (OnOverflow)
            OnOverflow(this, PPT);
    };
    if (FPPT < 0) {
        if (!FUnderflow) {
            FUnderflow = true;
            FOverflow = false;
            Report(FPPT);
        }
        FPPT = 0;
    } else if (FPPT > 1000) {
        if (!FOverflow) {
            FOverflow = true;
            FUnderflow = false;
            Report(FPPT);
        }
        FPPT = 1000;
    } else if (FOverflow || FUnderflow) {
        FOverflow = FUnderflow = false;
        Report(FPPT);
    }
}

// The field takes the value before MinMaxChange, which leads back here through ValueChange;
// otherwise the calls would never end. The first value, replacing a sentinel, is not announced.
void TGaAnalogGControl::TrackMinMax() {
    if (FMinMax->MinField() > FValue) {
        const bool Tracked = FMinMax->MinField() != GaNoMin;
        FMinMax->MinField() = FValue;
        FMinMax->SetMinDateTime(Now());
        if (Tracked)
            MinMaxChange(this);
    }
    if (FMinMax->MaxField() < FValue) {
        const bool Tracked = FMinMax->MaxField() != GaNoMax;
        FMinMax->MaxField() = FValue;
        FMinMax->SetMaxDateTime(Now());
        if (Tracked)
            MinMaxChange(this);
    }
}

void TGaAnalogGControl::MinMaxChange(TObject*) {
    if (OnMinMaxChange)
        OnMinMaxChange(this);
    ValueChange();
}

void TGaAnalogGControl::ResetMinMax() {
    FMinMax->SetMin(FValue);
    FMinMax->SetMax(FValue);
    MinMaxChange(this);
    SetHint();
    ValueChange();
}

// An equal value is ignored together with its stamp. At run time a minimum above the current value
// is pulled back down to it, since MinMaxChange processes the value again.
void TGaAnalogGControl::SetMin(float Value, TDateTime Stamp) {
    if (Value == FMinMax->Min())
        return;
    FMinMax->SetMin(Value);
    FMinMax->SetMinDateTime(Stamp);
    MinMaxChange(this);
    SetHint();
}

void TGaAnalogGControl::SetMax(float Value, TDateTime Stamp) {
    if (Value == FMinMax->Max())
        return;
    FMinMax->SetMax(Value);
    FMinMax->SetMaxDateTime(Stamp);
    MinMaxChange(this);
    SetHint();
}

// Joins the chosen parts with carriage returns. It reads FValueText, so ValueChange must format
// the value first. Without hoAutoHint, or at design time, the existing hint stays untouched.
void TGaAnalogGControl::SetHint() {
    if (!FHintOptions.Contains(hoAutoHint) || Designing())
        return;
    const TSignalSettings& S = *FSignalSettings;
    AnsiString Hint;
    auto Add = [&Hint](const AnsiString& Part) {
        if (!Hint.empty())
            Hint += "\r";
        Hint += Part;
    };
    auto Tracked = [&](const char* Label, float Value, TDateTime Stamp) {
        AnsiString Part = Label + FormatFloat(S.ValueFormat(), Value) + " " + S.ValueUnit();
        if (FHintOptions.Contains(hoMinMaxDate))
            Part += " " + DateToStr(Stamp);
        if (FHintOptions.Contains(hoMinMaxTime))
            Part += " " + TimeToStr(Stamp);
        Add(Part);
    };
    if (FHintOptions.Contains(hoValue))
        Add("Value= " + FValueText + " " + S.ValueUnit());
    if (FHintOptions.Contains(hoMin))
        Tracked("MIN= ", FMinMax->Min(), FMinMax->MinDateTime());
    if (FHintOptions.Contains(hoMax))
        Tracked("MAX= ", FMinMax->Max(), FMinMax->MaxDateTime());
    if (FHintOptions.Contains(hoName1))
        Add(S.Name1());
    if (FHintOptions.Contains(hoName2))
        Add(S.Name2());
    TControl::SetHint(Hint);
}

KV_PUBLISHED(TGaAnalogGControl) {
    KV_PROPERTY(Digit);
    KV_PROPERTY(LimitUpper);
    KV_PROPERTY(LimitLower);
    KV_PROPERTY(HintOptions).Default(0xFF);
    KV_PROPERTY(SectorSettings);
    KV_PROPERTY(SignalSettings);
    KV_PROPERTY(MinMax);
    KV_PROPERTY(Value);
    KV_EVENT(OnMinMaxChange);
    KV_EVENT(OnOverflow);
    KV_EVENT(OnSectorChange);
    KV_EVENT(OnSettingsChange);
    KV_EVENT(OnValueChange);
    KV_EVENT(OnLimit);
}
