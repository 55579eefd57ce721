// The pen lines and outlines are drawn with.
#pragma once

#include "framework/Color.h"
#include "framework/Persistent.h"

KV_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)

// How the pen's colour combines with the pixels under it.
KV_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
        pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)

class TPen : public TPersistent {
    KV_CLASS(TPen, TPersistent)
public:
    // Copies from another TPen; any other source, nil included, goes to TPersistent::Assign.
    void Assign(TPersistent* Source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);

    // Runs after the new value is stored, so a handler can read it from the pen.
    TNotifyEvent OnChange;

private:
    // Does nothing when no handler is set.
    void Changed();

    // These initial values match the defaults published in Pen.cpp; change both together.
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};
