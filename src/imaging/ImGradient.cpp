/*
 * Holds the settings of a gradient and reports their changes through OnChange. The setters go
 * through Store, which stays silent when the value is the same, while Draw passes the current
 * settings on to GradientFillRect.
 */
#include "imaging/ImGradient.h"

KV_PUBLISHED(TImGradient) {
    KV_PROPERTY(Direction).Default(fdTopToBottom);
    KV_PROPERTY(StartColor).Default(clSilver);
    KV_PROPERTY(EndColor).Default(clGray);
    KV_PROPERTY(StepCount).Default(64);
    KV_PROPERTY(Visible).Default(false);
}

void TImGradient::Assign(TPersistent* Source) {
    if (auto* Gradient = dynamic_cast<TImGradient*>(Source)) {
        // The fields are copied directly, not through the setters, so that the whole copy raises
        // OnChange once rather than once per differing field.
        FStartColor = Gradient->FStartColor;
        FEndColor = Gradient->FEndColor;
        FStepCount = Gradient->FStepCount;
        FDirection = Gradient->FDirection;
        FVisible = Gradient->FVisible;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TImGradient::Draw(TCanvas* Canvas, const TRect& Rect) {
    // FVisible is not consulted here: a caller that wants to honour it must test it before
    // drawing.
    Imutils::GradientFillRect(Canvas, Rect, FStartColor, FEndColor, FDirection, FStepCount);
}

template <class T>
void TImGradient::Store(T& Field, T Value) {
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TImGradient::SetDirection(TFillDirection Value) {
    Store(FDirection, Value);
}
void TImGradient::SetStartColor(TColor Value) {
    Store(FStartColor, Value);
}
void TImGradient::SetEndColor(TColor Value) {
    Store(FEndColor, Value);
}
void TImGradient::SetStepCount(uint8_t Value) {
    Store(FStepCount, Value);
}
void TImGradient::SetVisible(bool Value) {
    Store(FVisible, Value);
}

void TImGradient::Changed() {
    if (OnChange)
        OnChange(this);
}
