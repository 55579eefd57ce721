#include "imaging/ImImageControl.h"

#include "framework/GuiThread.h"

KV_PUBLISHED(TImImageControl) {}

TImImageControl::TImImageControl(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(Left(), Top(), 105, 105);
    SetParentColor(true);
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
