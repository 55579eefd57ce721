// Two repeating arrow buttons stacked in one framed windowed control (the frame follows Ctl3D), reporting
// "up" and "down" clicks and able to hand the focus to an associated control.
#pragma once

#include "controls/GaTimerSpeedBtn.h"
#include "framework/Controls.h"

class TGaSpinButton : public TWinControl {
    KV_CLASS(TGaSpinButton, TWinControl)
public:
    explicit TGaSpinButton(TComponent* AOwner);
    ~TGaSpinButton() override;

    TBitmap* UpGlyph() const { return FUpButton->Glyph(); }
    // No bitmap (or an empty one) brings back the built-in arrow.
    void SetUpGlyph(TBitmap* Value);
    TBitmap* DownGlyph() const { return FDownButton->Glyph(); }
    void SetDownGlyph(TBitmap* Value);
    int UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
    void SetUpNumGlyphs(int Value) { FUpButton->SetNumGlyphs(Value); }
    int DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
    void SetDownNumGlyphs(int Value) { FDownButton->SetNumGlyphs(Value); }
    int Interval() const { return FUpButton->Interval(); }
    void SetInterval(int Value);
    int64_t StartDelay() const { return FUpButton->StartDelay(); }
    void SetStartDelay(int64_t Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    void SetEnabled(bool Value) override;
    // At least 15 wide; the up button takes the upper half (rounded down), the down button the rest.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TGaTimerSpeedBtn* UpButton() const { return FUpButton; }
    TGaTimerSpeedBtn* DownButton() const { return FDownButton; }
    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void Loaded() override;
    // A size that changes by any way lays the buttons out again.
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(uint16_t Key) const override;

private:
    void AdjustSize(int& W, int& H) const;
    void FitToButtons();
    void BtnClick(TObject* Sender);
    void BtnMouseDown(TObject* Sender, TMouseButton Button);
    TGaTimerSpeedBtn* NewButton();

    TGaTimerSpeedBtn* FUpButton = nullptr;
    TGaTimerSpeedBtn* FDownButton = nullptr;
    TWinControl* FFocusControl = nullptr;
    TGaInfo* FGaInfo;
};
