// The brush areas are filled with.
#pragma once

#include "framework/Color.h"
#include "framework/Persistent.h"

KV_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
        bsDiagCross)

class TBrush : public TPersistent {
    KV_CLASS(TBrush, TPersistent)
public:
    void Assign(TPersistent* Source) override;

    TColor Color() const { return FColor; }
    // Setting a colour turns a clear brush solid.
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

    TNotifyEvent OnChange;

private:
    void Changed();

    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};
