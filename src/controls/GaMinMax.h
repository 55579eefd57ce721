// The tracked minimum and maximum of a value display, with their time stamps and display options.
#pragma once

#include "controls/GaDateTime.h"
#include "controls/GaPersistent.h"
#include "framework/Color.h"

// Marks of a minimum and a maximum that have not tracked anything yet.
constexpr float GaNoMin = 9999999.0f;
constexpr float GaNoMax = -9999999.0f;

class TMinMax : public TGaPersistent {
    KV_CLASS(TMinMax, TGaPersistent)
public:
    TMinMax();

    float Max() const { return FMax; }
    // Stores the value and stamps it now, without notification.
    void SetMax(float Value);
    TDateTime MaxDateTime() const { return FMaxDateTime; }
    void SetMaxDateTime(TDateTime Value) { FMaxDateTime = Value; }
    float Min() const { return FMin; }
    void SetMin(float Value);
    TDateTime MinDateTime() const { return FMinDateTime; }
    void SetMinDateTime(TDateTime Value) { FMinDateTime = Value; }
    TColor MaxColor() const { return FMaxColor; }
    void SetMaxColor(TColor Value) { Update(FMaxColor, Value); }
    TColor MinColor() const { return FMinColor; }
    void SetMinColor(TColor Value) { Update(FMinColor, Value); }
    bool UseSectorCol() const { return FUseSectorCol; }
    void SetUseSectorCol(bool Value) { Update(FUseSectorCol, Value); }
    bool MinVisible() const { return FMinVisible; }
    void SetMinVisible(bool Value) { Update(FMinVisible, Value); }
    bool MaxVisible() const { return FMaxVisible; }
    void SetMaxVisible(bool Value) { Update(FMaxVisible, Value); }

    // For the display's tracking, which stores without the setters.
    float& MinField() { return FMin; }
    float& MaxField() { return FMax; }

private:
    float FMax = GaNoMax;
    TDateTime FMaxDateTime;
    float FMin = GaNoMin;
    TDateTime FMinDateTime;
    TColor FMaxColor = clAqua;
    TColor FMinColor = clAqua;
    bool FUseSectorCol = true;
    bool FMinVisible = true;
    bool FMaxVisible = true;
};
