// The operating-hours counter: hours, minutes and seconds inside two bevels, counting up or down one second
// per dispatcher message while Count is on, with events at zero and at a limit and an optional INI file.
#pragma once

#include "controls/GaControls.h"
#include "controls/GaIniSettings.h"
#include "controls/GaSBevel.h"
#include "controls/GaTimeSetting.h"

#include <memory>

KV_ENUM(TOpHrOption, opResetOnLimit, opStopOnLimit, opPresetOnZero)
using TOpHrOptions = TSet<TOpHrOption>;
KV_ENUM(TOpHrIndicate, oiHour, oiHourMin, oiHourMinSec)

class TGaOpHourCounter : public TGaGraphicControl {
    KV_CLASS(TGaOpHourCounter, TGaGraphicControl)
public:
    explicit TGaOpHourCounter(TComponent* AOwner);
    ~TGaOpHourCounter() override;

    bool Count() const { return FCount; }
    // On registers with the tick dispatcher for one step a second, off removes it.
    void SetCount(bool Value);
    bool CountDown() const { return FCountDown; }
    void SetCountDown(bool Value);
    const AnsiString& SeparatorHour() const { return FSeparators[0]; }
    void SetSeparatorHour(const AnsiString& Value) { SetSeparator(0, Value); }
    const AnsiString& SeparatorMin() const { return FSeparators[1]; }
    void SetSeparatorMin(const AnsiString& Value) { SetSeparator(1, Value); }
    const AnsiString& SeparatorSec() const { return FSeparators[2]; }
    void SetSeparatorSec(const AnsiString& Value) { SetSeparator(2, Value); }
    const AnsiString& SeparatorChar() const { return FSeparators[3]; }
    void SetSeparatorChar(const AnsiString& Value) { SetSeparator(3, Value); }
    int HourDigits() const { return FHourDigits; }
    void SetHourDigits(int Value);
    TGaSBevel* BevelInner() const { return FBevelInner.get(); }
    void SetBevelInner(TGaSBevel* Value) { FBevelInner->Assign(Value); }
    TGaSBevel* BevelOuter() const { return FBevelOuter.get(); }
    void SetBevelOuter(TGaSBevel* Value) { FBevelOuter->Assign(Value); }
    TIniSettings* IniSettings() const { return FIniSettings.get(); }
    void SetIniSettings(TIniSettings* Value) { FIniSettings->Assign(Value); }
    TTimeSetting* Limit() const { return FLimit.get(); }
    void SetLimit(TTimeSetting* Value) { FLimit->Assign(Value); }
    TTimeSetting* PresetValue() const { return FPresetValue.get(); }
    void SetPresetValue(TTimeSetting* Value) { FPresetValue->Assign(Value); }
    TOpHrOptions Options() const { return FOptions; }
    void SetOptions(TOpHrOptions Value) { FOptions = Value; }
    TOpHrIndicate Indicate() const { return FIndicate; }
    void SetIndicate(TOpHrIndicate Value);

    TNotifyEvent OnZero;
    TNotifyEvent OnLimit;

    int Hours() const { return FHours; }
    int Minutes() const { return FMinutes; }
    int Seconds() const { return FSeconds; }
    // Normalises and stores the time, checks zero and limit, and shows it at once.
    void SetTime(int Hours, int Minutes, int Seconds);
    // The time as the counter shows it.
    AnsiString TimeText(int Hours, int Minutes, int Seconds) const;

    void ParamChange(TObject* Sender) override;
    // The dispatcher's WM_FLASH: one counting step; the message's parameters are not used.
    void WMFlash(TMessage& Message);

    static void IncSec(int& Hours, int& Minutes, int& Seconds);
    static void DecSec(int& Hours, int& Minutes, int& Seconds);

protected:
    void Loaded() override;
    void Paint() override;

private:
    void SetSeparator(int Index, const AnsiString& Value);
    void HandleIni(TIniFile* Ini, bool Read);
    void BeforeFirstPaint();
    void PaintTime(TCanvas* Canvas, int16_t Width, int16_t Height);
    void CheckTime();
    bool AtZero(int Hours, int Minutes, int Seconds) const;
    void StopCounting();
    bool Designing() const { return ComponentState().Contains(csDesigning); }

    std::unique_ptr<TGaSBevel> FBevelOuter;
    std::unique_ptr<TGaSBevel> FBevelInner;
    std::unique_ptr<TTimeSetting> FLimit;
    std::unique_ptr<TTimeSetting> FPresetValue;
    AnsiString FSeparators[4] = {"h", "m", "s", ":"};
    std::unique_ptr<TIniSettings> FIniSettings;
    int FHourDigits = 4;
    bool FCountDown = false;
    bool FCount = false;
    TOpHrOptions FOptions;
    TOpHrIndicate FIndicate = oiHourMinSec;
    TRect FTimeRect;
    int FTextWidth = 0;
    int FTextHeight = 0;
    bool FFirstPaint = true;
    bool FZeroReached = false;
    bool FLimitReached = false;
    int FHours = 0;
    int FMinutes = 0;
    int FSeconds = 0;
};
