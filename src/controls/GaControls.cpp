/*
 * Counts nested BeginUpdate calls in both control bases and holds ParamChange back until the count
 * is 0 again. The painted base ends a batch through Change, the windowed one through Invalidate. A
 * painted control also tracks whether it is inside its paint pass.
 */
#include "controls/GaControls.h"

TWinControl* GaParentOf(TComponent* Owner) {
    if (!Owner)
        return nullptr;
    auto* Parent = dynamic_cast<TWinControl*>(Owner);
    if (!Parent)
        throw EInvalidCast("Invalid class typecast");
    return Parent;
}

TGaGraphicControl::TGaGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner), FGaInfo(LoadGaugeInfo()) {
    if (TWinControl* Parent = GaParentOf(AOwner))
        SetParent(Parent);
}

void TGaGraphicControl::BeginUpdate() {
    ++FUpdateCount;
}

void TGaGraphicControl::EndUpdate() {
    // An unmatched call takes the count from 0 to -1; without the reset the next BeginUpdate would
    // only bring it back to 0 and hold nothing back.
    if (--FUpdateCount < 0)
        FUpdateCount = 0;
    if (FUpdateCount == 0)
        Change();
}

void TGaGraphicControl::Change() {
    if (FUpdateCount == 0)
        ParamChange(this);
}

void TGaGraphicControl::ParamChange(TObject*) {}

void TGaGraphicControl::PaintControl() {
    // ShowDrawing reads this flag, so drawing code that also runs during a paint pass does not ask
    // for a Repaint from within it.
    FInPaint = true;
    TGraphicControl::PaintControl();
    FInPaint = false;
}

void TGaGraphicControl::ShowDrawing() {
    if (!FInPaint)
        Repaint();
}

TGaCustomControl::TGaCustomControl(TComponent* AOwner) : TCustomControl(AOwner), FGaInfo(LoadGaugeInfo()) {}

void TGaCustomControl::BeginUpdate() {
    ++FUpdateCount;
}

void TGaCustomControl::EndUpdate() {
    if (--FUpdateCount < 0)
        FUpdateCount = 0;
    if (FUpdateCount == 0)
        Invalidate();
}

void TGaCustomControl::Change() {
    if (FUpdateCount == 0)
        ParamChange(this);
}

void TGaCustomControl::ParamChange(TObject*) {}

KV_PUBLISHED(TGaGraphicControl) {
    KV_PROPERTY(GaInfo).Stored(false);
}

KV_PUBLISHED(TGaCustomControl) {
    KV_PROPERTY(GaInfo).Stored(false);
}
