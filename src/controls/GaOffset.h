// Four margins taken off a rectangle.
#pragma once

#include "controls/GaPersistent.h"
#include "framework/Types.h"

class TGaOffset : public TGaPersistent {
    KV_CLASS(TGaOffset, TGaPersistent)
public:
    int Top() const { return FTop; }
    void SetTop(int Value) { Update(FTop, Value); }
    int Left() const { return FLeft; }
    void SetLeft(int Value) { Update(FLeft, Value); }
    int Right() const { return FRight; }
    void SetRight(int Value) { Update(FRight, Value); }
    int Bottom() const { return FBottom; }
    void SetBottom(int Value) { Update(FBottom, Value); }

    // Stores all four without notification.
    void Write(int Top, int Left, int Right, int Bottom);
    // R with the margins taken off its sides.
    TRect SetOffset(const TRect& R) const;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    int FTop = 0;
    int FLeft = 0;
    int FRight = 0;
    int FBottom = 0;
};
