/*
 * Pressing the button registers it with the tick dispatcher, whose WM_FLASH messages click it once
 * FNextTime is reached. Releasing or destroying it ends the registration.
 */
#include "controls/GaTimerSpeedBtn.h"

#include "controls/GaFlash.h"
#include "controls/GaProfile.h"
#include "platform/Clock.h"

TGaTimerSpeedBtn::TGaTimerSpeedBtn(TComponent* AOwner) : TSpeedButton(AOwner), FGaInfo(LoadGaugeInfo()) {
    SetMessageHandler(WM_FLASH, [this](TMessage&) {
        if (platform::Clock().NowMs() >= FNextTime)
            Click();
    });
}

TGaTimerSpeedBtn::~TGaTimerSpeedBtn() {
    DelControl(this);
}

void TGaTimerSpeedBtn::SetInterval(int Value) {
    if (Value >= 50)
        FInterval = Value;
}

void TGaTimerSpeedBtn::SetStartDelay(int64_t Value) {
    // A value of -1 stays -1 in the full profile but becomes 4294967295 ms in the installer
    // profile.
    FStartDelay = GaInstallerBuild() ? int64_t(uint32_t(Value)) : int64_t(int32_t(Value));
}

void TGaTimerSpeedBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (!FTimerEnabled)
        return;
    // Only the first repeat is held back: after a press at 1000 with a delay of 500, ticks before
    // 1500 are ignored.
    FNextTime = platform::Clock().NowMs() + FStartDelay;
    AddControl(this, FInterval);
}

void TGaTimerSpeedBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    DelControl(this);
}

KV_PUBLISHED(TGaTimerSpeedBtn) {
    KV_PROPERTY(GaInfo).Stored(false);
    KV_PROPERTY(Interval).Default(100);
    KV_PROPERTY(TimerEnabled).Default(true);
    KV_PROPERTY(StartDelay).Default(500);
}
