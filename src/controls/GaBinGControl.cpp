/*
 * Keeps a checked flag and one bit of a status word in step: SetChecked and SetStatusInt call each
 * other, and the equality test at the start of each ends the recursion. A new word is passed on to
 * the controls of the same owner that have the same group index. Mouse presses change the state
 * according to the mode, and the checked and flashing flags together decide whether the control is
 * registered for flashing.
 */
#include "controls/GaBinGControl.h"

#include "controls/GaControls.h"
#include "controls/GaProfile.h"

namespace {
// Set while a status word travels through a group, so that the members do not pass it on again.
bool GroupUpdate = false;

// The shift is done unsigned so that bit 31 can be reached too; Bit(3) is 8.
int32_t Bit(int Number) {
    return int32_t(uint32_t(1) << Number);
}
} // namespace

TGaBinGControl::TGaBinGControl(TComponent* AOwner) : TGraphicControl(AOwner), FGaInfo(LoadGaugeInfo()) {
    if (GaInstallerBuild())
        if (TWinControl* Parent = GaParentOf(AOwner))
            SetParent(Parent);
    SetMessageHandler(WM_FLASH, [this](TMessage& Message) { Flash(Message.LParam != 0); });
}

TGaBinGControl::~TGaBinGControl() {
    DelControl(this);
}

// Switches and indicators keep the word they had.
void TGaBinGControl::SeTMode(TMode Value) {
    FMode = Value;
    if (Value == mButton)
        SetStatusInt(0);
    else if (Value == mRadioButton)
        SetStatusInt(1);
}

void TGaBinGControl::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    // Stored before the word changes, so that the nested call from SetStatusInt finds the flag
    // equal and returns.
    FChecked = Value;
    UpdateFlashing();
    // With StatusBit 2 and a word of 1, a radio button makes the word 4, while the other modes
    // make it 5.
    if (Value)
        SetStatusInt(FMode == mRadioButton ? Bit(FStatusBit) : FStatusInt | Bit(FStatusBit));
    else if (FMode != mRadioButton)
        SetStatusInt(FStatusInt & ~Bit(FStatusBit)); // a radio button is cleared only by its group
    NotifyStatus();
}

void TGaBinGControl::SetStatusInt(int32_t Value) {
    if (Value == FStatusInt)
        return;
    FStatusInt = Value;
    // A change that starts here raises OnStatusChanged before OnStatusIntChanged; one that starts
    // in SetChecked raises them the other way round.
    SetChecked((Value & Bit(FStatusBit)) != 0);
    StatusIntChanged();
    if (OnStatusIntChanged)
        OnStatusIntChanged(this);
    if (FGroupIndex == 0 || GroupUpdate || !Owner())
        return;
    GroupUpdate = true;
    try {
        for (int I = 0; I < Owner()->ComponentCount(); ++I)
            if (auto* Member = dynamic_cast<TGaBinGControl*>(Owner()->Components(I)))
                if (Member->FGroupIndex == FGroupIndex)
                    Member->SetStatusInt(Value);
    } catch (...) {
        // Without this reset an exception from a handler would stop groups from passing on their
        // words from then on.
        GroupUpdate = false;
        throw;
    }
    GroupUpdate = false;
}

void TGaBinGControl::SetStatusBit(int Value) {
    if (Value == FStatusBit || Value < 0 || Value > 31)
        return;
    FStatusBit = Value;
    SetChecked((FStatusInt & Bit(Value)) != 0);
}

void TGaBinGControl::SetGroupIndex(int Value) {
    if (Value == FGroupIndex || Value < 0)
        return;
    // Must be stored before the search below, which compares the members with the new index.
    FGroupIndex = Value;
    GetGroupStatusInt();
    GroupIndexChanged();
}

void TGaBinGControl::GetGroupStatusInt() {
    if (FGroupIndex == 0 || !Owner())
        return;
    for (int I = 0; I < Owner()->ComponentCount(); ++I)
        if (auto* Member = dynamic_cast<TGaBinGControl*>(Owner()->Components(I)))
            if (Member->FGroupIndex == FGroupIndex) {
                SetStatusInt(Member->FStatusInt);
                return;
            }
}

void TGaBinGControl::SetFrequency(TFlashFreq Value) {
    FFrequency = Value;
    if (FChecked && FFlashing)
        StartFlashing();
}

void TGaBinGControl::UpdateFlashing() {
    if (FChecked && FFlashing)
        StartFlashing();
    else
        DelControl(this);
}

void TGaBinGControl::NotifyStatus() {
    StatusChanged();
    if (OnStatusChanged)
        OnStatusChanged(this);
}

void TGaBinGControl::SetFlashing(bool Value) {
    if (Value == FFlashing)
        return;
    FFlashing = Value;
    UpdateFlashing();
    NotifyStatus();
}

void TGaBinGControl::StartFlashing() {
    AddControl(this, GaFlashCode(FFrequency));
}

void TGaBinGControl::TextChanged() {
    TGraphicControl::TextChanged();
    ParamChange(this);
}

void TGaBinGControl::PressedAction() {
    switch (FMode) {
    case mButton:
        SetChecked(true);
        break;
    case mSwitch:
        SetChecked(!FChecked);
        break;
    case mRadioButton:
        // Writing the whole word clears the bits of the group's other radio buttons; if the word
        // already is this one bit, the press changes nothing.
        SetStatusInt(Bit(FStatusBit));
        break;
    case mIndicator:
        break;
    }
}

void TGaBinGControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The installer profile changes the state before OnMouseDown runs, and marks an indicator pressed too.
    if (GaInstallerBuild()) {
        if (Button == mbLeft) {
            FPressed = true;
            PressedAction();
        }
        TGraphicControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // Here OnMouseDown still sees the state from before the press.
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FMode != mIndicator) {
        FPressed = true;
        PressedAction();
    }
}

void TGaBinGControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // An indicator pressed in the installer profile is released as well, so it does not stay drawn down.
    FPressed = false;
    if (FMode == mIndicator)
        return;
    if (FMode == mButton)
        SetChecked(false);
    // Redraws the released look even if the checked state stayed the same, without raising
    // OnStatusChanged for it.
    StatusChanged();
}

KV_PUBLISHED(TGaBinGControl) {
    KV_PROPERTY(GaInfo).Stored(false);
}
