// Signal scaling: a float value range mapped onto an integer digit range and onto the per-mille display
// axis (PPT, 0 to 1000), with the value's format, unit and names.
#pragma once

#include "controls/GaPersistent.h"

class TSignalSettings : public TGaPersistent {
    KV_CLASS(TSignalSettings, TGaPersistent)
public:
    int DigitalFrom() const { return FDigitalFrom; }
    void SetDigitalFrom(int Value) { Update(FDigitalFrom, Value); }
    int DigitalTo() const { return FDigitalTo; }
    void SetDigitalTo(int Value) { Update(FDigitalTo, Value); }
    const AnsiString& Name1() const { return FName1; }
    void SetName1(const AnsiString& Value) { Update(FName1, Value); }
    const AnsiString& Name2() const { return FName2; }
    void SetName2(const AnsiString& Value) { Update(FName2, Value); }
    const AnsiString& ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const AnsiString& Value) { Update(FValueFormat, Value); }
    float ValueFrom() const { return FValueFrom; }
    // Ignored when equal to either end, so the range never collapses; on a log scale the value becomes the
    // nearest power of ten. The installer profile keeps a lower end of 0 as 0.000001.
    void SetValueFrom(float Value);
    float ValueTo() const { return FValueTo; }
    void SetValueTo(float Value);
    const AnsiString& ValueUnit() const { return FValueUnit; }
    void SetValueUnit(const AnsiString& Value) { Update(FValueUnit, Value); }

    bool LogScale() const { return FLogScale; }
    void SetLogScale(bool Value) { FLogScale = Value; }
    float ValueRange() const { return FValueRange; }
    int DigitRange() const { return FDigitRange; }
    float ValuePerDigit() const { return FValuePerDigit; }
    float DigitsPerValue() const { return FDigitsPerValue; }
    float PPTPerValue() const { return FPPTPerValue; }

    // Recomputes the derived factors, then notifies.
    void Change() override;
    // Recomputes the derived factors without notifying. An empty or descending range keeps the factors it
    // cannot compute.
    void Recompute();
    int GetPPT(float Value) const;
    float GetValue(int PPT) const;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void SetEnd(float& End, const float& Other, float Value, bool ZeroAsTiny = false);

    int FDigitalFrom = 0;
    int FDigitalTo = 1000;
    AnsiString FName1 = "SignalName1";
    AnsiString FName2 = "SignalName2";
    AnsiString FValueFormat = "##0.0";
    float FValueFrom = 0.0f;
    float FValueTo = 100.0f;
    AnsiString FValueUnit = "%";
    bool FLogScale = false;
    float FValueRange = 100.0f;
    int FDigitRange = 1000;
    float FValuePerDigit = 0;
    float FDigitsPerValue = 0;
    float FPPTPerValue = 0;
};

// The longer section of a two-section float format (the second on a tie), else the whole format.
AnsiString GaGetValueFormat(const AnsiString& Format);
