// The base of windowed controls that let the user set a value (sliders, knobs): a value and its digit on a
// signal scale, changed by keys, the wheel and sliding the mouse inside a slide area, always kept within the
// scale, reported while it changes and once an interaction that changed it has ended, and mirrored into a
// display control.
#pragma once

#include "controls/GaAnalogGControl.h"
#include "controls/GaControls.h"
#include "controls/GaSignalSettings.h"

#include <memory>

KV_ENUM(TEnabledKey, _VK_PRIOR, _VK_NEXT, _VK_END, _VK_HOME, _VK_LEFT, _VK_DOWN, _VK_UP, _VK_RIGHT)
using TEnabledKeys = TSet<TEnabledKey>;

// The library's hand cursor slot, the default cursor over a slide area.
constexpr TCursor crGaHand = 5;

class TGaAnalogCControl : public TGaCustomControl {
    KV_CLASS(TGaAnalogCControl, TGaCustomControl)
public:
    explicit TGaAnalogCControl(TComponent* AOwner);
    ~TGaAnalogCControl() override;

    int Digit() const { return FDigit; }
    // Clamped to the digit range; the value follows the digit.
    void SetDigit(int Value);
    float Value() const { return FValue; }
    // Clamped to the value range; the digit follows, and the value is then taken back from the digit.
    void SetValue(float Value);
    int ChangeLarge() const { return FChangeLarge; }
    void SetChangeLarge(int Value) { FChangeLarge = Value; }
    int ChangeSmall() const { return FChangeSmall; }
    void SetChangeSmall(int Value) { FChangeSmall = Value; }
    TSignalSettings* SignalSettings() const { return FSignalSettings.get(); }
    void SetSignalSettings(TSignalSettings* Value) { FSignalSettings->Assign(Value); }
    TColor ColorFocus() const { return FColorFocus; }
    void SetColorFocus(TColor Value);
    TColor ColorNonFocus() const { return FColorNonFocus; }
    void SetColorNonFocus(TColor Value);
    TCursor CursorSlide() const { return FCursorSlide; }
    void SetCursorSlide(TCursor Value) { FCursorSlide = Value; }
    bool EnableKeyboard() const { return FEnableKeyboard; }
    void SetEnableKeyboard(bool Value) { FEnableKeyboard = Value; }
    // The keys that act (installer profile; all of them in the full profile).
    TEnabledKeys EnabledKeys() const { return FEnabledKeys; }
    void SetEnabledKeys(TEnabledKeys Value) { FEnabledKeys = Value; }
    TGaAnalogGControl* ValueIndicator() const { return FValueIndicator; }
    // The display takes this control's scale and value, and is forgotten when it is freed.
    void SetValueIndicator(TGaAnalogGControl* Value);
    void SetEnabled(bool Value) override;

    // The value and digit as texts, refreshed by every change.
    const AnsiString& ValueText() const { return FValueText; }
    const AnsiString& DigitText() const { return FDigitText; }
    bool Sliding() const { return FSliding; }

    TNotifyEvent OnValueChange;
    TNotifyEvent OnValueChanged;

    void ParamChange(TObject* Sender) override;
    void DefineProperties(TFiler& Filer) override;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Digit + Up when Up > 0, else Digit - Down, within the digit range.
    void DoChange(int Up, int Down);
    // Descendants repaint here (focus colours, the new value).
    virtual void ValueChange();
    // Descendants move the value by the distance from LastPoint, then call this, which records the point.
    virtual void MouseSlide(TShiftState Shift, int X, int Y, TPoint& LastPoint);
    void SetSlideArea(const TRect& Area, bool Circle);

    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(uint16_t Key) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;
    void DoFocusIn() override;
    void DoFocusOut() override;

private:
    int DigitOfValue() const;
    bool InSlideArea(int X, int Y) const;
    void EndInteraction();
    void WheelTurned(TMessage& Message);

    int FDigit;
    float FValue;
    int FChangeLarge = 10;
    int FChangeSmall = 1;
    std::unique_ptr<TSignalSettings> FSignalSettings;
    TColor FColorFocus = clLime;
    TColor FColorNonFocus = clGreen;
    TCursor FCursorSlide = crGaHand;
    bool FEnableKeyboard = true;
    TEnabledKeys FEnabledKeys = TEnabledKeys::FromMask(0xFF);
    TGaAnalogGControl* FValueIndicator = nullptr;

    bool FChanged = false;
    bool FSliding = false;
    TPoint FSlidePoint;
    TRect FSlideArea;
    bool FSlideCircle = false;
    TCursor FNormalCursor = crDefault;
    AnsiString FValueText;
    AnsiString FDigitText;
};
