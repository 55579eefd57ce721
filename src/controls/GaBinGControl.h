// The base of two-state painted controls (push buttons, switches, indicators, radio buttons): a checked
// state mirrored in one bit of a 32-bit status word that controls of one group share, the mouse acting on it
// by mode, and flashing through the tick dispatcher while checked.
#pragma once

#include "controls/GaFlash.h"
#include "controls/GaLibrary.h"
#include "framework/Controls.h"

#include <cstdint>

KV_ENUM(TMode, mButton, mSwitch, mIndicator, mRadioButton)
// Placement of a glyph beside its text, and of the block in the control.
KV_ENUM(TPos, pLeft, pRight, pTop, pBottom)
KV_ENUM(TPosH, phLeft, phRight, phCenter)
KV_ENUM(TPosV, pvTop, pvBottom, pvCenter)

class TGaBinGControl : public TGraphicControl {
    KV_CLASS(TGaBinGControl, TGraphicControl)
public:
    // The installer profile also places the control on its owner, as a windowed control.
    explicit TGaBinGControl(TComponent* AOwner);
    ~TGaBinGControl() override;

    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    TFlashFreq Frequency() const { return FFrequency; }
    // Re-registers a flashing control with the new rate.
    void SetFrequency(TFlashFreq Value);
    bool Flashing() const { return FFlashing; }
    void SetFlashing(bool Value);
    int32_t StatusInt() const { return FStatusInt; }
    // Also sets the other members of the group to the same word.
    void SetStatusInt(int32_t Value);
    int StatusBit() const { return FStatusBit; }
    // 0 to 31; other bits are ignored.
    void SetStatusBit(int Value);
    int GroupIndex() const { return FGroupIndex; }
    // Not negative; joining a group takes over the word of its first member.
    void SetGroupIndex(int Value);
    TMode Mode() const { return FMode; }
    // Stores the mode; a button then clears the word and a radio button sets it to 1, changed or not.
    void SeTMode(TMode Value);
    void SetMode(TMode Value) { SeTMode(Value); }

    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

    // The left button went down on the control and has not come up.
    bool Pressed() const { return FPressed; }

    TNotifyEvent OnStatusChanged;
    TNotifyEvent OnStatusIntChanged;

protected:
    virtual void ParamChange(TObject*) {}
    virtual void StatusChanged() {}
    virtual void GroupIndexChanged() {}
    virtual void StatusIntChanged() {}
    // The dispatcher's blink phase while flashing.
    virtual void Flash(bool) {}

    void StartFlashing();
    void TextChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void GetGroupStatusInt();
    // Registered with the dispatcher exactly while checked and flashing.
    void UpdateFlashing();
    void NotifyStatus();
    // The mode's action on the state when the left button goes down.
    void PressedAction();

    bool FChecked = false;
    TFlashFreq FFrequency = ff1Hz;
    bool FFlashing = false;
    int32_t FStatusInt = 0;
    int FStatusBit = 0;
    int FGroupIndex = 0;
    TMode FMode = mIndicator;
    bool FPressed = false;
    TGaInfo* FGaInfo;
};
