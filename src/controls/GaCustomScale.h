// The description of a dial's or flexible scale's labels and lines. TGaScale and TGaFlexScale publish it.
#pragma once

#include "controls/GaLineSettings.h"
#include "controls/GaText.h"
#include "framework/Font.h"

KV_ENUM(TAngleMode, amAuto, amManual)

class TGaCustomScale : public TGaPersistent {
    KV_CLASS(TGaCustomScale, TGaPersistent)
public:
    TGaCustomScale();
    ~TGaCustomScale() override;

    // The scale owns the font and both line objects from construction to destruction, so callers
    // may change them through these pointers but must not free them.
    TFont* Font() const { return FFont.get(); }
    // Assign works on the owned font and the pointer is never replaced, so pointers obtained
    // earlier from Font stay valid. The two line setters follow the same rule.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    const AnsiString& FormatStr() const { return FFormatStr; }
    void SetFormatStr(const AnsiString& Value) { Update(FFormatStr, Value); }
    TGaLineSettings* StepLines() const { return FStepLines.get(); }
    void SetStepLines(TGaLineSettings* Value) { FStepLines->Assign(Value); }
    TGaLineSettings* SubStepLines() const { return FSubStepLines.get(); }
    void SetSubStepLines(TGaLineSettings* Value) { FSubStepLines->Assign(Value); }
    int TextOffsetX() const { return FTextOffsetX; }
    void SetTextOffsetX(int Value) { Update(FTextOffsetX, Value); }
    int TextOffsetY() const { return FTextOffsetY; }
    void SetTextOffsetY(int Value) { Update(FTextOffsetY, Value); }
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { Update(FText, Value); }
    toPos TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(toPos Value) { Update(FTextAlignment, Value); }
    int Angle() const { return FAngle; }
    void SetAngle(int Value) { Update(FAngle, Value); }
    TAngleMode AngleMode() const { return FAngleMode; }
    void SetAngleMode(TAngleMode Value) { Update(FAngleMode, Value); }

    // Flexible scales only; each accepts values above 0.
    float SubStepAt() const { return FSubStepAt; }
    // NaN is refused too, because its comparison with 0 is false.
    void SetSubStepAt(float Value);
    int StepMulti() const { return FStepMulti; }
    void SetStepMulti(int Value);
    int SubStepsVis() const { return FSubStepsVis; }
    void SetSubStepsVis(int Value);

private:
    std::unique_ptr<TFont> FFont;
    AnsiString FFormatStr = "##0.#";
    std::unique_ptr<TGaLineSettings> FStepLines;
    std::unique_ptr<TGaLineSettings> FSubStepLines;
    int FTextOffsetX = 0;
    int FTextOffsetY = 0;
    AnsiString FText;
    toPos FTextAlignment = toMidCenter;
    int FAngle = 0;
    TAngleMode FAngleMode = amAuto;
    // The three step settings start at 0, a value their setters refuse: 0 therefore means that
    // nothing has been set yet, and it cannot be restored once a positive value is stored.
    float FSubStepAt = 0;
    int FStepMulti = 0;
    int FSubStepsVis = 0;
};

class TGaScale : public TGaCustomScale {
    // Holds no data of its own; the step settings and the format string are inherited and
    // callable, but not published.
    KV_CLASS(TGaScale, TGaCustomScale)
};

class TGaFlexScale : public TGaCustomScale {
    // Also without data of its own; here Text is the inherited setting that stays unpublished.
    KV_CLASS(TGaFlexScale, TGaCustomScale)
};
