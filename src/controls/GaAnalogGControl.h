// The base of painted controls that show one float value against a scale: the value, its digit and its
// per-mille display position (PPT), sectors, limits, overflow, the tracked minimum and maximum, their events
// and an automatic hint. Descendants draw.
#pragma once

#include "controls/GaControls.h"
#include "controls/GaMinMax.h"
#include "controls/GaSectorSettings.h"
#include "controls/GaSignalSettings.h"

#include <functional>
#include <memory>

KV_ENUM(THintOption, hoAutoHint, hoValue, hoName1, hoName2, hoMin, hoMax, hoMinMaxDate, hoMinMaxTime)
using THintOptions = TSet<THintOption>;

using TOverflowEvent = std::function<void(TObject* Sender, int PPT)>;
using TSectorChangeEvent =
    std::function<void(TObject* Sender, bool Sector1, bool Sector2, bool Sector3, bool Enter)>;
using TLimitEvent = std::function<void(TObject* Sender, bool Lower, bool Upper)>;

class TGaAnalogGControl : public TGaGraphicControl {
    KV_CLASS(TGaAnalogGControl, TGaGraphicControl)
public:
    explicit TGaAnalogGControl(TComponent* AOwner);
    ~TGaAnalogGControl() override;

    int Digit() const { return FDigit; }
    void SetDigit(int Value);
    float LimitUpper() const { return FLimitUpper; }
    void SetLimitUpper(float Value);
    float LimitLower() const { return FLimitLower; }
    // A lower limit of exactly 0 is kept as 0.0001.
    void SetLimitLower(float Value);
    THintOptions HintOptions() const { return FHintOptions; }
    void SetHintOptions(THintOptions Value);
    TSectorSettings* SectorSettings() const { return FSectorSettings.get(); }
    void SetSectorSettings(TSectorSettings* Value) { FSectorSettings->Assign(Value); }
    TSignalSettings* SignalSettings() const { return FSignalSettings.get(); }
    void SetSignalSettings(TSignalSettings* Value) { FSignalSettings->Assign(Value); }
    TMinMax* MinMax() const { return FMinMax.get(); }
    void SetMinMax(TMinMax* Value) { FMinMax->Assign(Value); }
    float Value() const { return FValue; }
    // Ignores the value shown now, and values of 0 or less on a log scale; otherwise processes and shows it.
    void SetValue(float Value);
    bool LogScale() const { return FLogScale; }
    void SetLogScale(bool Value);

    void ResetMinMax();
    void SetMin(float Value, TDateTime Stamp);
    void SetMax(float Value, TDateTime Stamp);

    TNotifyEvent OnMinMaxChange;
    TOverflowEvent OnOverflow;
    TSectorChangeEvent OnSectorChange;
    TNotifyEvent OnSettingsChange;
    TNotifyEvent OnValueChange;
    TLimitEvent OnLimit;

    // The display state of the last processed value.
    int PPT() const { return FPPT; }
    const AnsiString& ValueText() const { return FValueText; }
    bool InSector(int Index) const { return FInSector[Index]; }
    TColor SectorColor() const { return FSectorColor; }
    bool Overflow() const { return FOverflow; }
    bool Underflow() const { return FUnderflow; }
    bool UpperLimitExceeded() const { return FUpperLimitExceeded; }
    bool LowerLimitExceeded() const { return FLowerLimitExceeded; }

    void ParamChange(TObject* Sender) override;

protected:
    void Loaded() override;
    void FontChanged() override;
    virtual void LogScaleChanged();
    virtual void MinMaxChange(TObject* Sender);
    virtual void LimitChange() {}
    virtual void OverflowChange(int) {}
    // Formats the value, places it, checks sectors, limits and overflow, tracks minimum and maximum, builds
    // the hint and raises OnValueChange; descendants call it first and then draw.
    virtual void ValueChange();
    void LimitCheck();
    // Builds the automatic hint from the hint options.
    void SetHint();
    using TControl::SetHint;
    bool Designing() const { return ComponentState().Contains(csDesigning); }

private:
    void DigitFromValue();
    void UpdateLogFactors();
    void CheckSectors();
    void CheckOverflow();
    void TrackMinMax();

    int FDigit = 500;
    float FLimitUpper = 90.0f;
    float FLimitLower = 10.0f;
    THintOptions FHintOptions = THintOptions::FromMask(0xFF);
    std::unique_ptr<TSignalSettings> FSignalSettings;
    std::unique_ptr<TSectorSettings> FSectorSettings;
    std::unique_ptr<TMinMax> FMinMax;
    float FValue = 50.0f;
    bool FLogScale = false;
    bool FLoaded = false;

    int FPPT = 500;
    AnsiString FValueText;
    bool FInSector[3] = {false, false, false};
    TColor FSectorColor = clBlack;
    bool FOverflow = false;
    bool FUnderflow = false;
    bool FUpperLimitExceeded = false;
    bool FLowerLimitExceeded = false;
    double FLogFactor = 0;
    double FLogOffset = 0;
};
