/*
 * Combines two repeating arrow buttons in one control and turns their clicks into OnUpClick and
 * OnDownClick. Both buttons and the up and down keys end in BtnClick, the one place where the
 * events are raised. Size changes run through AdjustSize, which places the buttons and enforces
 * the smallest width, but does nothing until both buttons exist and loading has ended. The
 * associated focus control is only borrowed; free notifications clear the pointer when it goes
 * away.
 */
#include "controls/GaSpinButton.h"

#include "framework/ControlFrame.h"

#include <algorithm>

namespace {

// The built-in arrow: a strip of two 9 x 6 glyphs, normal (black) and disabled (grey over a white shadow),
// on the face colour, which the bottom-left pixel leaves transparent.
void DrawArrow(TGaTimerSpeedBtn* Button, bool Up) {
    constexpr int Glyph = 9;
    TBitmap Arrow;
    Arrow.SetSize(2 * Glyph, 6);
    TCanvas* C = Arrow.Canvas();
    C->Brush()->SetColor(clSilver);
    C->FillRect(Rect(0, 0, 2 * Glyph, 6));
    // Fills four rows centred on column 4. For an up arrow Half runs 0, 1, 2, 3, so the rows are
    // 1, 3, 5 and 7 pixels wide; a down arrow takes them in reverse.
    const auto Triangle = [C, Up](int Left, int Top, TColor Color) {
        for (int Row = 0; Row < 4; ++Row) {
            const int Half = Up ? Row : 3 - Row;
            for (int X = 4 - Half; X <= 4 + Half; ++X)
                C->SetPixels(Left + X, Top + 1 + Row, Color);
        }
    };
    Triangle(0, 0, clBlack);
    // White must come before grey, which then covers all but a one-pixel edge at the lower right.
    // The shift still fits: the white triangle reaches X 17 and Y 5, the last pixels of the 18 x 6
    // strip.
    Triangle(Glyph + 1, 1, clWhite);
    Triangle(Glyph, 0, clGray);
    Button->SetGlyph(&Arrow);
    Button->SetNumGlyphs(2);
    Button->Invalidate();
}

} // namespace

TGaSpinButton::TGaSpinButton(TComponent* AOwner) : TWinControl(AOwner), FGaInfo(LoadGaugeInfo()) {
    FUpButton = NewButton();
    FDownButton = NewButton();
    SetUpGlyph(nullptr);
    SetDownGlyph(nullptr);
    SetBounds(Left(), Top(), 15, 24);
    ShowControlFrame(this);
}

TGaSpinButton::~TGaSpinButton() {
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
}

TGaTimerSpeedBtn* TGaSpinButton::NewButton() {
    auto* Button = new TGaTimerSpeedBtn(this);
    Button->OnClick = [this](TObject* Sender) {
        BtnClick(Sender);
    };
    Button->OnMouseDown = [this](TObject* Sender, TMouseButton MouseButton, TShiftState, int, int) {
        BtnMouseDown(Sender, MouseButton);
    };
    Button->SetParent(this);
    return Button;
}

void TGaSpinButton::SetUpGlyph(TBitmap* Value) {
    if (Value && !Value->Empty())
        FUpButton->SetGlyph(Value);
    else
        DrawArrow(FUpButton, true);
}

void TGaSpinButton::SetDownGlyph(TBitmap* Value) {
    if (Value && !Value->Empty())
        FDownButton->SetGlyph(Value);
    else
        DrawArrow(FDownButton, false);
}

void TGaSpinButton::SetInterval(int Value) {
    FUpButton->SetInterval(Value);
    FDownButton->SetInterval(Value);
}

void TGaSpinButton::SetStartDelay(int64_t Value) {
    FUpButton->SetStartDelay(Value);
    FDownButton->SetStartDelay(Value);
}

void TGaSpinButton::SetFocusControl(TWinControl* Value) {
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TGaSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TGaSpinButton::SetEnabled(bool Value) {
    TWinControl::SetEnabled(Value);
    FUpButton->SetEnabled(Value);
    FDownButton->SetEnabled(Value);
}

// Raises W in the caller's variable and leaves H alone. A request of 10 x 25 gives W 15, an up
// button 12 high and a down button 13 high that starts at Y 12.
void TGaSpinButton::AdjustSize(int& W, int& H) const {
    if (!FUpButton || !FDownButton || ComponentState().Contains(csLoading))
        return;
    W = std::max(W, 15);
    FUpButton->SetBounds(0, 0, W, H / 2);
    FDownButton->SetBounds(0, FUpButton->Height(), W, H - FUpButton->Height());
}

void TGaSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AdjustSize(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TGaSpinButton::FitToButtons() {
    int W = Width();
    int H = Height();
    AdjustSize(W, H);
    // Calls the base SetBounds directly because the buttons are already placed. A size message
    // caused by this finds the width corrected, so the cycle ends there.
    if (W != Width() || H != Height())
        TWinControl::SetBounds(Left(), Top(), W, H);
}

void TGaSpinButton::Loaded() {
    // The base call has to come first: it clears csLoading, and until then AdjustSize returns
    // without placing the buttons.
    TWinControl::Loaded();
    FitToButtons();
}

void TGaSpinButton::WndProc(TMessage& Message) {
    TWinControl::WndProc(Message);
    if (Message.Msg == WM_SIZE)
        FitToButtons();
}

void TGaSpinButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_UP)
        FUpButton->Click();
    else if (Key == VK_DOWN)
        FDownButton->Click();
}

bool TGaSpinButton::WantsKey(uint16_t Key) const {
    return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

void TGaSpinButton::BtnClick(TObject* Sender) {
    const TNotifyEvent& Event = Sender == FUpButton ? OnUpClick : OnDownClick;
    if (Event)
        Event(this);
}

void TGaSpinButton::BtnMouseDown(TObject*, TMouseButton Button) {
    if (Button != mbLeft)
        return;
    // The associated control gets the focus only if it is a tab stop, can take the focus and does
    // not have it yet; otherwise this control takes it on the same conditions.
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && !Focused() && CanFocus())
        SetFocus();
}

KV_PUBLISHED(TGaSpinButton) {
    KV_PROPERTY(GaInfo).Stored(false);
    KV_PROPERTY(DownGlyph);
    KV_PROPERTY(DownNumGlyphs).Default(1);
    KV_PROPERTY(FocusControl);
    KV_PROPERTY(Interval).Default(100);
    KV_PROPERTY(StartDelay).Default(500);
    KV_PROPERTY(UpGlyph);
    KV_PROPERTY(UpNumGlyphs).Default(1);
    KV_EVENT(OnDownClick);
    KV_EVENT(OnUpClick);
}
