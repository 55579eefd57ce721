// The two control bases of the instrument library: a painted control and a windowed one, each with an update
// counter that holds change handling back during batches of changes.
#pragma once

#include "controls/GaLibrary.h"
#include "framework/Controls.h"

#include <cstdint>

KV_DECLARE_EXCEPTION(EInvalidCast, Exception);

// Owner taken as a windowed control, the parent of a painted control; EInvalidCast when it is something
// else, nil without an owner.
TWinControl* GaParentOf(TComponent* Owner);

class TGaGraphicControl : public TGraphicControl {
    KV_CLASS(TGaGraphicControl, TGraphicControl)
public:
    // Placed on Owner, which must be a windowed control (EInvalidCast otherwise); no owner, no parent.
    explicit TGaGraphicControl(TComponent* AOwner);

    int UpdateCount() const { return FUpdateCount; }
    void BeginUpdate();
    // At the outermost end of a batch (or an unmatched one): Change.
    void EndUpdate();
    // ParamChange(this) unless a batch is open.
    virtual void Change();
    // Recomputes and repaints; every control overrides it.
    virtual void ParamChange(TObject* Sender);
    // A handler that routes settings changes to ParamChange.
    TNotifyEvent ParamChangeHandler() {
        return [this](TObject* Sender) {
            ParamChange(Sender);
        };
    }

    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

protected:
    void PaintControl() override;
    // Shows what was drawn on the canvas outside Paint at once, also while a long handler keeps the GUI
    // thread busy; inside Paint the pass shows it anyway.
    void ShowDrawing();

private:
    int FUpdateCount = 0;
    TGaInfo* FGaInfo;
    bool FInPaint = false;
};

class TGaCustomControl : public TCustomControl {
    KV_CLASS(TGaCustomControl, TCustomControl)
public:
    explicit TGaCustomControl(TComponent* AOwner);

    int UpdateCount() const { return FUpdateCount; }
    void BeginUpdate();
    // At the outermost end of a batch (or an unmatched one): repaint only.
    void EndUpdate();
    virtual void Change();
    virtual void ParamChange(TObject* Sender);

    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

private:
    int FUpdateCount = 0;
    TGaInfo* FGaInfo;
};
