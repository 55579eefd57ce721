// A speed button that repeats its click while it is held down: the first repeat after StartDelay ms, then
// one per Interval ms, driven by the tick dispatcher on the GUI thread; the ordinary click follows on
// release.
#pragma once

#include "controls/GaLibrary.h"
#include "framework/Buttons.h"

#include <cstdint>

class TGaTimerSpeedBtn : public TSpeedButton {
    KV_CLASS(TGaTimerSpeedBtn, TSpeedButton)
public:
    explicit TGaTimerSpeedBtn(TComponent* AOwner);
    ~TGaTimerSpeedBtn() override;

    int Interval() const { return FInterval; }
    // 50 ms and more; shorter periods are ignored.
    void SetInterval(int Value);
    // Any value: a signed 32-bit delay in the full profile (a negative one repeats at once), an unsigned one
    // in the installer profile.
    int64_t StartDelay() const { return FStartDelay; }
    void SetStartDelay(int64_t Value);
    bool TimerEnabled() const { return FTimerEnabled; }
    void SetTimerEnabled(bool Value) { FTimerEnabled = Value; }

    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int FInterval = 100;
    int64_t FStartDelay = 500;
    bool FTimerEnabled = true;
    int64_t FNextTime = 0;
    TGaInfo* FGaInfo;
};
