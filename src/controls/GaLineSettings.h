// The look of a set of scale lines: pen, length, offset and visibility.
#pragma once

#include "controls/GaPersistent.h"
#include "framework/Pen.h"

#include <memory>

class TGaLineSettings : public TGaPersistent {
    KV_CLASS(TGaLineSettings, TGaPersistent)
public:
    TGaLineSettings();
    ~TGaLineSettings() override;

    TPen* Pen() const { return FPen.get(); }
    // Copies another pen into the owned one.
    void SetPen(TPen* Value);
    int Length() const { return FLength; }
    void SetLength(int Value) { Update(FLength, Value); }
    int Offset() const { return FOffset; }
    void SetOffset(int Value) { Update(FOffset, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Update(FVisible, Value); }

private:
    std::unique_ptr<TPen> FPen;
    int FLength = 0;
    int FOffset = 0;
    bool FVisible = true;
};
