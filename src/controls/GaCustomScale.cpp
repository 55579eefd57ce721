/*
 * Creates the font and line settings a scale owns and ties their OnChange to the scale's own
 * handler, so an edit inside one of them reaches the scale. The number setters filter their input
 * before it gets to Update.
 */
#include "controls/GaCustomScale.h"

TGaCustomScale::TGaCustomScale()
    : FFont(std::make_unique<TFont>()), FStepLines(std::make_unique<TGaLineSettings>()),
      FSubStepLines(std::make_unique<TGaLineSettings>()) {
    // The default pens are set before the handlers are attached, so building a scale does not call
    // its own handler for them.
    FStepLines->Pen()->SetColor(clWhite);
    FStepLines->Pen()->SetWidth(2);
    FSubStepLines->Pen()->SetColor(clSilver);
    FFont->OnChange = ChangeObjectHandler();
    FStepLines->OnChange = ChangeObjectHandler();
    FSubStepLines->OnChange = ChangeObjectHandler();
}

TGaCustomScale::~TGaCustomScale() = default;

void TGaCustomScale::SetSubStepAt(float Value) {
    // A refused value leaves the old one in place and raises nothing; Update is not called either.
    if (Value > 0)
        Update(FSubStepAt, Value);
}

void TGaCustomScale::SetStepMulti(int Value) {
    if (Value > 0)
        Update(FStepMulti, Value);
}

void TGaCustomScale::SetSubStepsVis(int Value) {
    if (Value > 0)
        Update(FSubStepsVis, Value);
}

// Both published forms show these; TGaScale adds its text, TGaFlexScale its steps and format.
KV_PUBLISHED(TGaCustomScale) {
    KV_PROPERTY(Angle).Default(0);
    KV_PROPERTY(AngleMode).Default(amAuto);
    KV_PROPERTY(Font);
    KV_PROPERTY(StepLines);
    KV_PROPERTY(SubStepLines);
    KV_PROPERTY(TextAlignment);
    KV_PROPERTY(TextOffsetX).Default(0);
    KV_PROPERTY(TextOffsetY).Default(0);
}

KV_PUBLISHED(TGaScale) {
    KV_PROPERTY(Text);
}

KV_PUBLISHED(TGaFlexScale) {
    KV_PROPERTY(SubStepAt);
    KV_PROPERTY(StepMulti);
    KV_PROPERTY(SubStepsVis);
    KV_PROPERTY(FormatStr);
}
