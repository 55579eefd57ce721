/*
 * Joins a timer to a control that repaints itself. StartTimer routes ticks to the derived class's
 * TimerExpired, which reports through NotifyStep and repaints through DoPaintControl.
 * FAsyncDrawing decides which thread a step runs on and so whether handlers are called directly or
 * handed to the GUI thread. Setting changes meet in StoreSetting and PictureChanged, which resize
 * and invalidate the control.
 */
#include "imaging/ImImageControl.h"

#include "framework/GuiThread.h"

KV_PUBLISHED(TImImageControl) {}

TImImageControl::TImImageControl(TComponent* AOwner)
    : TGraphicControl(AOwner), FTimer(std::make_unique<TImTimer>(nullptr)) {
    // A new TImTimer is enabled by default; switched off here, it does not start as soon as
    // StartTimer gives it a handler.
    FTimer->SetEnabled(false);
    SetBounds(Left(), Top(), 105, 105);
    SetParentColor(true);
}

// The derived class has stopped the timer by now; a tick still on its way finds it stopped.
TImImageControl::~TImImageControl() {
    *FAlive = false;
}

bool TImImageControl::StartTimer() {
    FTimer->SetOnTimer([this](TObject*) { TimerExpired(); });
    FTimer->SetEnabled(true);
    return FTimer->Enabled();
}

void TImImageControl::StopTimer() {
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer(nullptr);
}

void TImImageControl::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustSize();
}

void TImImageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // CanAutoSize changes the two local sizes in place, and its answer is not used. A control with
    // alClient keeps the size asked.
    if (FAutoSize && Align() != alClient)
        CanAutoSize(AWidth, AHeight);
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TImImageControl::SetAsyncDrawing(bool Value) {
    if (Value == FAsyncDrawing)
        return;
    const TImageLock Guard(this);
    // The two flags are opposites: asynchronous drawing means the timer's event is not
    // synchronised, so TimerExpired runs on the timer thread.
    FTimer->SetSyncEvent(!Value);
    FAsyncDrawing = Value;
}

void TImImageControl::SetCenter(bool Value) {
    StoreSetting(FCenter, Value);
}

void TImImageControl::SetStretch(bool Value) {
    StoreSetting(FStretch, Value);
}

void TImImageControl::RaiseEvent(const TNotifyEvent& Event) {
    if (!Event)
        return;
    const TNotifyEvent Handler = Event; // the handler may free the control, and the event with it
    Handler(this);
}

bool TImImageControl::NotifyStep(const std::function<void()>& Notify, bool HasHandler) {
    const std::shared_ptr<bool> Alive = FAlive;
    // Without a handler an asynchronous step skips the trip to the GUI thread, and Notify does not
    // run at all. A synchronous step calls Notify either way.
    if (FAsyncDrawing && HasHandler)
        RunSynchronized(Notify);
    else if (!FAsyncDrawing)
        Notify();
    return *Alive;
}

void TImImageControl::OnGuiThread(const std::function<void()>& Change) {
    if (FAsyncDrawing)
        RunSynchronized(Change);
    else
        Change();
}

void TImImageControl::StoreSetting(bool& Field, bool Value) {
    if (Field == Value)
        return;
    {
        const TImageLock Guard(this);
        Field = Value;
    }
    PictureChanged();
    if (Stepping())
        DoPaintControl();
}

TRect TImImageControl::ImageRect(int Width, int Height) const {
    if (FStretch)
        return ClientRect();
    // In a 105 x 105 client area a 45 x 25 picture starts at 30, 40. One 205 wide starts at -50
    // and is cut equally on both sides.
    if (FCenter)
        return Bounds((ClientWidth() - Width) / 2, (ClientHeight() - Height) / 2, Width, Height);
    return Bounds(0, 0, Width, Height);
}

void TImImageControl::PaintImage() {
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(ClientRect());
    FDrawing = true;
    try {
        DoPaintImage();
    } catch (...) {
        // Reset on failure too, or Drawing() would stay true after the paint had ended.
        FDrawing = false;
        throw;
    }
    FDrawing = false;
}

void TImImageControl::PaintDesignRect() {
    if (!ComponentState().Contains(csDesigning))
        return;
    TCanvas* C = Canvas();
    C->Pen()->SetStyle(psDash);
    // A clear brush leaves the picture inside the frame visible.
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(ClientRect());
}

void TImImageControl::DoPaintControl() {
    if (IsGuiThread()) {
        Invalidate();
        Repaint();
    } else {
        Invalidate();
    }
}

void TImImageControl::PictureChanged() {
    if (ComponentState().Contains(csDestroying))
        return;
    AdjustSize();
    // Pictures here carry no palette of their own to realise: the flag only needs clearing.
    if (FGraphic != nullptr)
        FGraphic->SetPaletteModified(false);
    Invalidate();
}
