/*
 * Keeps one setting in two forms, a whole-number digit and a floating-point value, tied together
 * by the scale in the signal settings. Keys, wheel and assigned values end in SetDigit, which
 * limits the digit, derives the value from it, refreshes the texts and the linked indicator and
 * fires OnValueChange. A flag remembers that something changed until a key or the left mouse
 * button is released, and OnValueChanged then fires once. Handling of mouse slides is left to
 * MouseSlide. GaInstallerBuild selects between two profiles that differ in start values,
 * streaming, key filtering and focus handling.
 */
#include "controls/GaAnalogCControl.h"

#include "controls/GaGeometry.h"
#include "controls/GaProfile.h"
#include "controls/GaRound.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "rtl/FormatFloat.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Wheel deltas by their low byte: one notch away from the user, one towards the user.
constexpr uint8_t NotchAway = 120;
// A delta of -120 is FF88 in 16-bit hexadecimal, and its low byte 88 is 136.
constexpr uint8_t NotchTowards = 136;

struct TKeyAction {
    uint16_t Key;
    TEnabledKey Enabled;
};

constexpr TKeyAction KeyActions[] = {{VK_PRIOR, _VK_PRIOR}, {VK_NEXT, _VK_NEXT},  {VK_END, _VK_END},
                                     {VK_HOME, _VK_HOME},   {VK_LEFT, _VK_LEFT},  {VK_DOWN, _VK_DOWN},
                                     {VK_UP, _VK_UP},       {VK_RIGHT, _VK_RIGHT}};

} // namespace

// The full profile starts at digit 100, the same number that DefineProperties treats as the
// default and does not write.
TGaAnalogCControl::TGaAnalogCControl(TComponent* AOwner)
    : TGaCustomControl(AOwner), FDigit(GaInstallerBuild() ? 0 : 100),
      FValue(GaInstallerBuild() ? 0.0f : 10.0f), FSignalSettings(std::make_unique<TSignalSettings>()) {
    // Stays open until Loaded calls EndUpdate, so the two must remain a pair.
    BeginUpdate();
    SetTabStop(true);
    SetParentFont(false);
    Font()->SetName("MS Sans Serif");
    Font()->SetSize(10);
    SetMessageHandler(WM_MOUSEWHEEL, [this](TMessage& Message) { WheelTurned(Message); });
}

TGaAnalogCControl::~TGaAnalogCControl() {
    // The indicator may outlive this control and must not notify it after its destruction.
    if (FValueIndicator)
        FValueIndicator->RemoveFreeNotification(this);
}

// The scale is calculated before the handler is attached, so this first calculation does not run
// ParamChange. The digit needs the finished scale, and the update opened in the constructor is
// closed last.
void TGaAnalogCControl::Loaded() {
    TGaCustomControl::Loaded();
    FSignalSettings->Change();
    FSignalSettings->OnChange = [this](TObject* Sender) {
        ParamChange(Sender);
    };
    if (GaInstallerBuild())
        FDigit = DigitOfValue(); // the value is what form data keeps
    EndUpdate();
}

// With values 0 to 10 on digits 0 to 1000 there are 100 digits per unit, so 2.5 gives 250. The
// result is not limited here; SetDigit does that.
int TGaAnalogCControl::DigitOfValue() const {
    const TSignalSettings& S = *FSignalSettings;
    return GaRound((double(FValue) - S.ValueFrom()) * S.DigitsPerValue() + S.DigitalFrom());
}

void TGaAnalogCControl::SetValue(float Value) {
    // The installer profile processes an unchanged value again inside a batch.
    const bool Again = GaInstallerBuild() && UpdateCount() > 0;
    // NaN is turned away because it compares false with both limits and would pass through the
    // clamp.
    if ((Value == FValue && !Again) || std::isnan(Value))
        return;
    // A control that was never loaded has no scale factors yet.
    if (FSignalSettings->DigitsPerValue() == 0)
        FSignalSettings->Change();
    const TSignalSettings& S = *FSignalSettings;
    // A scale may run backwards, with ValueFrom above ValueTo, and std::clamp requires the lower
    // limit first. SetDigit does the same for the digits.
    FValue = std::clamp(Value, std::min(S.ValueFrom(), S.ValueTo()), std::max(S.ValueFrom(), S.ValueTo()));
    SetDigit(DigitOfValue());
}

void TGaAnalogCControl::SetDigit(int Value) {
    const bool Again = GaInstallerBuild() && UpdateCount() > 0;
    if (Value == FDigit && !Again)
        return;
    const TSignalSettings& S = *FSignalSettings;
    FDigit = GaMinMaxInt(Value, std::min(S.DigitalFrom(), S.DigitalTo()),
                         std::max(S.DigitalFrom(), S.DigitalTo()));
    // The value is derived back from the whole digit, so it settles on the scale's steps: on the
    // scale 0 to 10 over 0 to 1000, an input of 2.504 becomes digit 250 and value 2.5.
    FValue = float((double(FDigit) - S.DigitalFrom()) * S.ValuePerDigit() + S.ValueFrom());
    ValueChange();
    // Values set while a form is loading fire no event, but the texts and the indicator are
    // already up to date.
    if (!ComponentState().Contains(csLoading) && OnValueChange)
        OnValueChange(this);
    // Set for changes from code too, so the next key or left button release reports those as well.
    FChanged = true;
}

// Up takes precedence when positive; otherwise Down is subtracted. The sum is formed in 64 bits so
// that a large step cannot overflow before it is limited: digit 995 plus 10 on a scale ending at
// 1000 gives 1000.
void TGaAnalogCControl::DoChange(int Up, int Down) {
    const int64_t Wanted = Up > 0 ? int64_t(FDigit) + Up : int64_t(FDigit) - Down;
    const TSignalSettings& S = *FSignalSettings;
    SetDigit(int(std::clamp<int64_t>(Wanted, std::min(S.DigitalFrom(), S.DigitalTo()),
                                     std::max(S.DigitalFrom(), S.DigitalTo()))));
}

// Also called when focus or the enabled state changes, so it must cope with an unchanged value.
void TGaAnalogCControl::ValueChange() {
    FValueText = FormatFloat(FSignalSettings->ValueFormat(), FValue);
    FDigitText = IntToStr(FDigit);
    if (FValueIndicator)
        FValueIndicator->SetValue(FValue);
}

void TGaAnalogCControl::ParamChange(TObject*) {
    // The cursor MouseMove restores outside the slide area.
    FNormalCursor = Cursor();
    if (FValueIndicator)
        FValueIndicator->SignalSettings()->Assign(FSignalSettings.get());
    // After a change of scale this profile keeps the value and moves the digit to match; the full
    // profile leaves the digit as it is.
    if (GaInstallerBuild())
        FDigit = DigitOfValue();
}

// The old indicator is released first. The new one gets the settings before the value, so its
// scale is in place when the value arrives. The pointer is not owned.
void TGaAnalogCControl::SetValueIndicator(TGaAnalogGControl* Value) {
    if (FValueIndicator)
        FValueIndicator->RemoveFreeNotification(this);
    FValueIndicator = Value;
    if (!Value)
        return;
    Value->FreeNotification(this);
    Value->SignalSettings()->Assign(FSignalSettings.get());
    ValueChange();
}

void TGaAnalogCControl::Notification(TComponent* AComponent, TOperation Operation) {
    TGaCustomControl::Notification(AComponent, Operation);
    // Drops the pointer when the indicator is destroyed, before ValueChange could use it again.
    if (Operation == opRemove && AComponent == FValueIndicator)
        FValueIndicator = nullptr;
}

void TGaAnalogCControl::SetColorFocus(TColor Value) {
    if (Value == FColorFocus)
        return;
    FColorFocus = Value;
    ParamChange(this);
}

void TGaAnalogCControl::SetColorNonFocus(TColor Value) {
    if (Value == FColorNonFocus)
        return;
    FColorNonFocus = Value;
    ParamChange(this);
}

void TGaAnalogCControl::SetEnabled(bool Value) {
    TGaCustomControl::SetEnabled(Value);
    ValueChange();
}

// This version only records the position and changes no value.
void TGaAnalogCControl::MouseSlide(TShiftState, int X, int Y, TPoint&) {
    FSlidePoint = Point(X, Y);
}

void TGaAnalogCControl::SetSlideArea(const TRect& Area, bool Circle) {
    FSlideArea = Area;
    FSlideCircle = Circle;
}

bool TGaAnalogCControl::InSlideArea(int X, int Y) const {
    return FSlideCircle ? GaInCircle(X, Y, FSlideArea) : GaInRect(X, Y, FSlideArea);
}

void TGaAnalogCControl::EndInteraction() {
    if (!FChanged)
        return;
    // Cleared before the event, so a change made by the handler sets the flag again and is
    // reported at the next release.
    FChanged = false;
    if (OnValueChanged)
        OnValueChanged(this);
}

void TGaAnalogCControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    TGaCustomControl::KeyDown(Key, Shift);
    if (!FEnableKeyboard)
        return;
    // The lookup comes after the inherited call and uses the key as that call left it. Only the
    // installer profile filters by FEnabledKeys.
    const auto* Action = std::find_if(std::begin(KeyActions), std::end(KeyActions),
                                      [Key](const TKeyAction& A) { return A.Key == Key; });
    if (Action == std::end(KeyActions) || (GaInstallerBuild() && !FEnabledKeys.Contains(Action->Enabled)))
        return;
    switch (Action->Enabled) {
    case _VK_PRIOR:
        return DoChange(FChangeLarge, 0);
    case _VK_NEXT:
        return DoChange(0, FChangeLarge);
    case _VK_END:
        // End and Home go to the ends of the scale as configured, so on a backward scale End gives
        // the lowest digit.
        return SetDigit(FSignalSettings->DigitalTo());
    case _VK_HOME:
        return SetDigit(FSignalSettings->DigitalFrom());
    case _VK_LEFT:
    case _VK_DOWN:
        return DoChange(0, FChangeSmall);
    case _VK_UP:
    case _VK_RIGHT:
        return DoChange(FChangeSmall, 0);
    }
}

// A held key repeats KeyDown and fires OnValueChange at each step, while OnValueChanged waits for
// this release.
void TGaAnalogCControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    TGaCustomControl::KeyUp(Key, Shift);
    EndInteraction();
}

// Claims the arrow keys, which a window otherwise uses to move the focus between controls.
bool TGaAnalogCControl::WantsKey(uint16_t Key) const {
    return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

// The delta sits in the upper half of WParam. A wheel step does not end an interaction, so
// OnValueChanged follows at the next key or left button release.
void TGaAnalogCControl::WheelTurned(TMessage& Message) {
    if (ComponentState().Contains(csDesigning))
        return;
    // Only the low byte of the delta counts: one notch either way; several at once change nothing.
    const auto LowByte = uint8_t(uint32_t(Message.WParam) >> 16);
    if (LowByte == NotchAway)
        DoChange(FChangeSmall, 0);
    else if (LowByte == NotchTowards)
        DoChange(0, FChangeSmall);
}

void TGaAnalogCControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGaCustomControl::MouseDown(Button, Shift, X, Y);
    // Any mouse button takes the focus; only the left one, inside the slide area, starts a slide.
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button != mbLeft || !InSlideArea(X, Y))
        return;
    FSliding = true;
    MouseSlide(Shift, X, Y, FSlidePoint);
    // MouseSlide is first given the previous point; this then makes the press position the start
    // of the slide, whatever MouseSlide did with it.
    FSlidePoint = Point(X, Y);
}

void TGaAnalogCControl::MouseMove(TShiftState Shift, int X, int Y) {
    TGaCustomControl::MouseMove(Shift, X, Y);
    const TCursor Wanted = InSlideArea(X, Y) ? FCursorSlide : FNormalCursor;
    if (Cursor() != Wanted)
        SetCursor(Wanted);
    // A slide goes on outside the area until the left button is released.
    if (FSliding)
        MouseSlide(Shift, X, Y, FSlidePoint);
}

void TGaAnalogCControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGaCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FSliding = false;
    EndInteraction();
}

// The full profile repaints for the focus colours when the form's active control changes; the installer
// profile when the keyboard focus really comes or goes.
void TGaAnalogCControl::DoEnter() {
    TGaCustomControl::DoEnter();
    if (!GaInstallerBuild())
        ValueChange();
}

void TGaAnalogCControl::DoExit() {
    TGaCustomControl::DoExit();
    if (!GaInstallerBuild())
        ValueChange();
}

void TGaAnalogCControl::DoFocusIn() {
    TGaCustomControl::DoFocusIn();
    if (GaInstallerBuild())
        ValueChange();
}

void TGaAnalogCControl::DoFocusOut() {
    TGaCustomControl::DoFocusOut();
    if (GaInstallerBuild())
        ValueChange();
}

// In the full profile the digit is written here without a reader, because the published Digit
// property takes it in when loading. That property is marked as not stored, so the digit is not
// written twice.
void TGaAnalogCControl::DefineProperties(TFiler& Filer) {
    TGaCustomControl::DefineProperties(Filer);
    if (!GaInstallerBuild()) {
        // The full profile keeps the digit; the published property reads it back.
        Filer.DefineProperty(
            "Digit", nullptr, [this](TWriter& Writer) { Writer.WriteInteger(FDigit); }, FDigit != 100);
        return;
    }
    Filer.DefineProperty(
        "EnabledKeys",
        [this](TReader& Reader) {
            FEnabledKeys = TEnabledKeys::FromMask(Reader.ReadSet(EnumInfo(TEnabledKey())));
        },
        [this](TWriter& Writer) { Writer.WriteSet(EnumInfo(TEnabledKey()), FEnabledKeys.Mask()); }, true);
}

// A stream leaves out a property that equals its default, so these defaults must match the values
// a new control starts with.
KV_PUBLISHED(TGaAnalogCControl) {
    KV_PROPERTY(Digit).Stored(false);
    KV_PROPERTY(ChangeLarge).Default(10);
    KV_PROPERTY(ChangeSmall).Default(1);
    KV_EVENT(OnValueChange);
    KV_EVENT(OnValueChanged);
    KV_PROPERTY(SignalSettings);
    KV_PROPERTY(Value);
    KV_PROPERTY(ColorFocus).Default(clLime);
    KV_PROPERTY(ColorNonFocus).Default(clGreen);
    KV_PROPERTY(CursorSlide).Default(crGaHand);
    KV_PROPERTY(EnableKeyboard).Default(true);
    KV_PROPERTY(ValueIndicator);
}
