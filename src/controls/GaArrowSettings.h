// The colours of a pointer arrow and of its two centre points.
#pragma once

#include "controls/GaPersistent.h"
#include "framework/Color.h"

// Holds settings only and draws nothing. The setters pass their field and the new value to the
// inherited Update, whereas AssignTo writes the fields of the destination directly, so a step
// added to a setter would not run on assignment.
class TArrowSettings : public TGaPersistent {
    KV_CLASS(TArrowSettings, TGaPersistent)
public:
    // Any integer is accepted; no range is checked here.
    int Shape() const { return FShape; }
    void SetShape(int Value) { Update(FShape, Value); }
    TColor ColorPen() const { return FColorPen; }
    void SetColorPen(TColor Value) { Update(FColorPen, Value); }
    TColor ColorBrush() const { return FColorBrush; }
    void SetColorBrush(TColor Value) { Update(FColorBrush, Value); }
    TColor ColorCP1Pen() const { return FColorCP1Pen; }
    void SetColorCP1Pen(TColor Value) { Update(FColorCP1Pen, Value); }
    TColor ColorCP1Brush() const { return FColorCP1Brush; }
    void SetColorCP1Brush(TColor Value) { Update(FColorCP1Brush, Value); }
    TColor ColorCP2Pen() const { return FColorCP2Pen; }
    void SetColorCP2Pen(TColor Value) { Update(FColorCP2Pen, Value); }
    TColor ColorCP2Brush() const { return FColorCP2Brush; }
    void SetColorCP2Brush(TColor Value) { Update(FColorCP2Brush, Value); }

protected:
    // Copies the seven values, then notifies the destination once.
    void AssignTo(TPersistent* Dest) override;

private:
    // These initial values match the defaults published for the same properties, so a change here
    // needs the same change there.
    int FShape = 0;
    TColor FColorPen = clBlack;
    TColor FColorBrush = clLime;
    TColor FColorCP1Pen = clBlack;
    TColor FColorCP1Brush = clBlack;
    TColor FColorCP2Pen = clBlack;
    TColor FColorCP2Brush = clBtnFace;
};
