/*
 * Keeps kind, range, position and steps in its own fields and mirrors them into a Qt scroll bar.
 * Setters change the fields and call Apply, while user moves arrive as Qt signals and go through
 * DispatchEvent to Scroll, then SetPosition.
 */
#include "framework/ScrollBar.h"

#include <QScrollBar>

#include <algorithm>

KV_PUBLISHED(TScrollBar) {
    KV_PROPERTY(Kind).Default(sbHorizontal);
    KV_PROPERTY(Min).Default(0);
    KV_PROPERTY(Max).Default(100);
    KV_PROPERTY(Position).Default(0);
    KV_PROPERTY(PageSize).Default(1);
    KV_PROPERTY(SmallChange).Default(1);
    KV_EVENT(OnChange);
    KV_EVENT(OnScroll);
}

namespace {

TScrollCode CodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return scLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return scPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return scPageDown;
    case QAbstractSlider::SliderToMinimum:
        return scTop;
    case QAbstractSlider::SliderToMaximum:
        return scBottom;
    default:
        return scTrack;
    }
}

} // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner, new QScrollBar(Qt::Horizontal)) {
    SetBounds(0, 0, 121, 17);
    Bar()->setFocusPolicy(Qt::NoFocus);
    Apply();
    // The user's moves; the thumb's release ends a drag at its final place.
    QObject::connect(Bar(), &QAbstractSlider::actionTriggered, Bar(), [this](int action) {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // Qt has already updated the slider position here, but not yet the value, so value() would
        // give the old place.
        const int target = Bar()->sliderPosition();
        DispatchEvent([this, action, target] { Scroll(CodeOf(action), target); });
    });
    // A drag reports scTrack as it moves and scPosition here; OnChange stays silent if the
    // position already matches.
    QObject::connect(Bar(), &QAbstractSlider::sliderReleased, Bar(), [this] {
        const int target = Bar()->sliderPosition();
        DispatchEvent([this, target] { Scroll(scPosition, target); });
    });
}

QScrollBar* TScrollBar::Bar() const {
    return static_cast<QScrollBar*>(Widget());
}

void TScrollBar::Apply() {
    // Signals are held back while the fields are copied. The range goes in before the value,
    // because Qt clamps a value to the current range.
    const QSignalBlocker quiet(Bar());
    Bar()->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    Bar()->setRange(FMin, FMax);
    Bar()->setPageStep(std::max(FPageSize, 1));
    Bar()->setSingleStep(std::max(FSmallChange, 1));
    Bar()->setValue(FPosition);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    // Without this test, setting the same kind again would swap width and height.
    if (Value == FKind)
        return;
    FKind = Value;
    SetBounds(Left(), Top(), Height(), Width());
    Apply();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    FMin = AMin;
    FMax = std::max(AMax, AMin);
    const int position = std::clamp(APosition, FMin, FMax);
    const bool moved = position != FPosition;
    FPosition = position;
    // Needed even without a move: the limits may differ, or OnScroll may have refused a move the
    // thumb already shows.
    Apply();
    if (moved && OnChange)
        OnChange(this);
}

void TScrollBar::SetPageSize(int Value) {
    FPageSize = std::max(Value, 1);
    Apply();
}

void TScrollBar::SetSmallChange(int Value) {
    FSmallChange = std::max(Value, 1);
    Apply();
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int ScrollPos) {
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
    // The handler may have changed ScrollPos; SetPosition clamps it, so 150 with a maximum of 100
    // becomes 100.
    SetPosition(ScrollPos);
}
