// A scroll bar control: a position between Min and Max that the user moves by lines, pages or the thumb.
#pragma once

#include "framework/Controls.h"

class QScrollBar;

KV_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
// Which scroll bars a scrolling control shows.
KV_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
KV_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
        scEndScroll)
// ScrollPos is where the user moves the thumb to; a handler may change it.
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TWinControl {
    KV_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // Max below Min is Min; the position is held between them. OnChange runs when the position changed.
    void SetParams(int APosition, int AMin, int AMax);
    // The share of the range one view shows: the thumb's size, and the step of a page.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);

    // The user moved the bar: OnScroll first (it may change the position), then OnChange.
    void Scroll(TScrollCode ScrollCode, int ScrollPos);

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

private:
    QScrollBar* Bar() const;
    void Apply();

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 1;
    int FSmallChange = 1;
};
