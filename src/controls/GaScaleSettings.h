// A graduated scale: labelled main ticks and unlabelled sub-ticks, linear or logarithmic, painted as a
// horizontal ruler, a vertical ruler, a round scale or a dial. The Calc operations measure the labels of a
// value range first; the painters then draw into a rectangle. Scales without steps or without room draw
// nothing.
#pragma once

#include "controls/GaPersistent.h"
#include "framework/Canvas.h"
#include "framework/Font.h"

#include <memory>

// The largest s of 2 .. Count that divides Decades; 1 when there is none, Count < 1 or Decades is 0.
int CalcLogScaleSteps(int Count, int Decades);

class TScaleSettings : public TGaPersistent {
    KV_CLASS(TScaleSettings, TGaPersistent)
public:
    TScaleSettings();
    ~TScaleSettings() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    TColor PointerColor() const { return FPointerColor; }
    void SetPointerColor(TColor Value) { Update(FPointerColor, Value); }
    bool DrawLine() const { return FDrawLine; }
    void SetDrawLine(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    bool PosLeftTop() const { return FPosLeftTop; }
    void SetPosLeftTop(bool Value) { Update(FPosLeftTop, Value); }
    int Steps() const { return FSteps; }
    // 1 to 20; other values are ignored, an unchanged one notifies again.
    void SetSteps(int Value);
    int SubSteps() const { return FSubSteps; }
    // 1 to 10.
    void SetSubSteps(int Value);
    const AnsiString& ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const AnsiString& Value) { Update(FValueFormat, Value); }
    const AnsiString& ValueFormatLog() const { return FValueFormatLog; }
    void SetValueFormatLog(const AnsiString& Value) { Update(FValueFormatLog, Value); }

    bool LogScale() const { return FLogScale; }
    void SetLogScale(bool Value) { FLogScale = Value; }

    // Measuring for a vertical ruler, a horizontal ruler and a round scale over From .. To.
    void CalcSize(TCanvas* Canvas, double From, double To);
    void CalcHSize(TCanvas* Canvas, double From, double To);
    void CalcRSize(TCanvas* Canvas, double From, double To);

    void HorizScala(TCanvas* Canvas, const TRect& R);
    void VertiScala(TCanvas* Canvas, const TRect& R);
    // Angles in degrees, clockwise from straight up: Start turns the first tick, Sweep is the angle covered.
    // R becomes the face inside the ticks.
    void RoundScala(TCanvas* Canvas, TRect& R, double Start, double Sweep);
    void DialScala(TCanvas* Canvas, TRect& R, double Start, double Sweep);

    // Results of measuring and painting.
    int LogSteps() const { return FLogSteps; }
    const AnsiString& Labels() const { return FLabels; }
    int MaxLabelWidth() const { return FMaxLabelWidth; }
    int MaxLabelHeight() const { return FMaxLabelHeight; }
    int MainLen() const { return FMainLen; }
    int SubLen() const { return FSubLen; }
    int MainPen() const { return FMainPen; }
    int Gap() const { return FGap; }
    int NeedWidth() const { return FNeedWidth; }
    int NeedHeight() const { return FNeedHeight; }
    TPoint Centre() const { return FCentre; }
    int StartPos() const { return FStartPos; }
    int EndPos() const { return FEndPos; }
    TPoint FaceTopLeft() const { return FFaceTopLeft; }
    TPoint FaceBottomRight() const { return FFaceBottomRight; }
    TPoint EndInner() const { return FEndInner; }
    TPoint EndOuter() const { return FEndOuter; }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    enum TShape { Vertical, Horizontal, Round };
    void Measure(TCanvas* Canvas, double From, double To, TShape Shape);
    void PrepareCanvas(TCanvas* Canvas) const;
    // Prepares the canvas and the tick spacing along the ruler; false when nothing is painted.
    bool BeginRuler(TCanvas* Canvas, const TRect& R, bool Horizontal, double& Sub, double& Step) const;
    int StepCount() const { return FLogScale ? FLogSteps : FSteps; }
    void Line(TCanvas* Canvas, int Width, TPoint From, TPoint To) const;
    void PaintRound(TCanvas* Canvas, TRect& R, double Start, double Sweep, bool Dial);

    TColor FColor = clBlack;
    TColor FPointerColor = clLime;
    bool FDrawLine = true;
    std::unique_ptr<TFont> FFont;
    bool FPosLeftTop = false;
    int FSteps = 5;
    int FSubSteps = 2;
    AnsiString FValueFormat = "##0";
    AnsiString FValueFormatLog = "0e-0";

    bool FLogScale = false;
    int FLogSteps = 0;
    int FExpLow = 0;
    int FExpHigh = 0;
    AnsiString FLabels;
    int FMaxLabelWidth = 0;
    int FMaxLabelHeight = 0;
    int FMainLen = 14;
    int FSubLen = 7;
    int FMainPen = 2;
    int FSubPen = 1;
    int FGap = 4;
    int FNeedWidth = 0;
    int FNeedHeight = 0;
    int FHalfPen = 0;
    TPoint FCentre;
    int FStartPos = 0;
    int FEndPos = 0;
    TPoint FFaceTopLeft;
    TPoint FFaceBottomRight;
    TPoint FEndInner;
    TPoint FEndOuter;
};
