#include "imaging/ImImageControl.h"

#include "framework/GuiThread.h"

KV_PUBLISHED(TImImageControl) {}

TImImageControl::TImImageControl(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(Left(), Top(), 105, 105);
    SetParentColor(true);
}

TImImageControl::~TImImageControl() {
    *FAlive = false;
}

void TImImageControl::RaiseEvent(const TNotifyEvent& Event) {
    if (!Event)
        return;
    const TNotifyEvent Handler = Event; // the handler may free the control, and the event with it
    Handler(this);
}

bool TImImageControl::NotifyStep(const std::function<void()>& Notify, bool Async, bool HasHandler) {
    const std::shared_ptr<bool> Alive = FAlive;
    if (Async && HasHandler)
        RunSynchronized(Notify);
    else if (!Async)
        Notify();
    return *Alive;
}

void TImImageControl::StoreSetting(bool& Field, bool Value, bool Animating) {
    if (Field == Value)
        return;
    {
        const TImageLock Guard(this);
        Field = Value;
    }
    PictureChanged();
    if (Animating)
        DoPaintControl();
}

TRect TImImageControl::ImageRect(int Width, int Height, bool Stretch, bool Center) const {
    if (Stretch)
        return ClientRect();
    if (Center)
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
