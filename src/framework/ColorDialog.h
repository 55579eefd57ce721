// The colour-choice dialog.
#pragma once

#include "framework/Color.h"
#include "framework/CommonDialogs.h"

class TColorDialog : public TCommonDialog {
    KV_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    // The colour shown first, and the one chosen once the dialog was accepted.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

    bool Execute() override;

private:
    TColor FColor = clBlack;
};
