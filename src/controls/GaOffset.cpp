/*
 * Holds four edge distances and shrinks a rectangle by them, each passed through GaBoundedPixels
 * first.
 */
#include "controls/GaOffset.h"

#include "controls/GaBevelPainter.h"

// Takes Top before Left, unlike Rect, and notifies nobody; AssignTo therefore calls Change itself.
void TGaOffset::Write(int Top, int Left, int Right, int Bottom) {
    FTop = Top;
    FLeft = Left;
    FRight = Right;
    FBottom = Bottom;
}

// Stores nothing, despite its name: it returns the reduced copy.
TRect TGaOffset::SetOffset(const TRect& R) const {
    return Rect(R.Left + GaBoundedPixels(FLeft), R.Top + GaBoundedPixels(FTop),
                R.Right - GaBoundedPixels(FRight), R.Bottom - GaBoundedPixels(FBottom));
}

void TGaOffset::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TGaOffset*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->Write(FTop, FLeft, FRight, FBottom);
    Target->Change();
}

KV_PUBLISHED(TGaOffset) {
    KV_PROPERTY(Top);
    KV_PROPERTY(Left);
    KV_PROPERTY(Right);
    KV_PROPERTY(Bottom);
}
