/*
 * Measures and draws the tick scales of instruments: horizontal and vertical rulers, round scales
 * and dials, with linear or logarithmic division. CalcSize, CalcHSize or CalcRSize has to come
 * before the painter of the same shape, because it builds the label list and the label, pen and
 * gap sizes the painter works with. The painters take labels off a copy of that list, one for each
 * main tick, and leave the ends of the scale in fields. Round painting also replaces the caller's
 * rectangle by that of the face inside the labels.
 */
#include "controls/GaScaleSettings.h"

#include "controls/GaGeometry.h"
#include "controls/GaNumbers.h"
#include "controls/GaProfile.h"
#include "controls/GaRound.h"
#include "controls/GaText.h"

#include <algorithm>
#include <cmath>

namespace {

// Rectangles beyond any screen are not painted, which keeps every coordinate computed from them in range.
bool Paintable(const TRect& R) {
    constexpr int64_t Limit = int64_t(1) << 20;
    return std::abs(int64_t(R.Left)) < Limit && std::abs(int64_t(R.Top)) < Limit &&
           std::abs(int64_t(R.Right)) < Limit && std::abs(int64_t(R.Bottom)) < Limit;
}

} // namespace

int CalcLogScaleSteps(int Count, int Decades) {
    // Every S divides 0, so without this a range of no decades would get Count steps.
    if (Decades == 0)
        return 1;
    // Finds the largest step count up to Count that cuts the decades evenly: with Count 5, 6
    // decades give 3 steps of two decades, and 7 decades give a single step.
    for (int S = Count; S >= 2; --S)
        if (Decades % S == 0)
            return S;
    return 1;
}

TScaleSettings::TScaleSettings() : FFont(std::make_unique<TFont>()) {
    FFont->SetName("Arial");
    FFont->SetSize(14);
    FFont->OnChange = [this](TObject*) {
        Change();
    };
}

TScaleSettings::~TScaleSettings() = default;

void TScaleSettings::SetDrawLine(bool Value) {
    FDrawLine = Value;
    Change();
}

void TScaleSettings::SetFont(TFont* Value) {
    FFont->Assign(Value);
    Change();
}

void TScaleSettings::SetSteps(int Value) {
    if (Value < 1 || Value > 20)
        return;
    FSteps = Value;
    Change();
}

void TScaleSettings::SetSubSteps(int Value) {
    // BeginRuler and PaintRound divide by this count, so 0 must not get in. The upper bound of 10
    // also keeps the logarithms in HorizScala at 0 or above.
    if (Value < 1 || Value > 10)
        return;
    FSubSteps = Value;
    Change();
}

void TScaleSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TScaleSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->SetColor(FColor);
    Target->SetDrawLine(FDrawLine);
    Target->SetFont(FFont.get());
    Target->SetPointerColor(FPointerColor);
    Target->SetPosLeftTop(FPosLeftTop);
    Target->SetSteps(FSteps);
    Target->SetSubSteps(FSubSteps);
    Target->SetValueFormat(FValueFormat);
    Target->SetValueFormatLog(FValueFormatLog);
}

void TScaleSettings::PrepareCanvas(TCanvas* Canvas) const {
    Canvas->SetFont(FFont.get());
    Canvas->Pen()->SetColor(FColor);
}

void TScaleSettings::CalcSize(TCanvas* Canvas, double From, double To) {
    Measure(Canvas, From, To, Vertical);
}

void TScaleSettings::CalcHSize(TCanvas* Canvas, double From, double To) {
    Measure(Canvas, From, To, Horizontal);
}

void TScaleSettings::CalcRSize(TCanvas* Canvas, double From, double To) {
    Measure(Canvas, From, To, Round);
}

void TScaleSettings::Measure(TCanvas* Canvas, double From, double To, TShape Shape) {
    PrepareCanvas(Canvas);
    const bool Downwards = Shape == Vertical; // a vertical ruler lists its labels from the top
    if (FLogScale) {
        GaRoundLogValue(From, FExpLow); // values of 0 or less count as 1
        GaRoundLogValue(To, FExpHigh);
        FLogSteps = CalcLogScaleSteps(FSteps, FExpHigh - FExpLow);
        FLabels = GaLogRangeStr(FExpLow, FExpHigh, FLogSteps, FValueFormatLog, Downwards);
    } else {
        FLabels = Downwards ? GaRangeStr(float(From), float(To), FSteps, FValueFormat)
                            : GaRangeStr(float(To), float(From), FSteps, FValueFormat);
    }
    GaGetMaxTokenSize(Canvas, FMaxLabelWidth, FMaxLabelHeight, FLabels);
    const int H = FMaxLabelHeight;
    const int N = StepCount();
    FMainPen = GaRound(H / 14.0);
    FHalfPen = FMainPen / 2 + 3;
    if (Shape == Round) {
        // Half the larger label side and one pixel. The tick lengths wait for PaintRound, where
        // the radius is known.
        FGap = std::max(FMaxLabelWidth, H) / 2 + 1;
        return;
    }
    FGap = Shape == Vertical ? H / 3 : H / 5;
    // For a label height of 14 the main ticks are 10 long and the others 5; for 28, with a pen of
    // 2, they are 20 and 14.
    FMainLen = GaRound(H / 1.4);
    FSubLen = FMainPen == 1 ? FMainLen / 2 : GaRound(FMainLen / 1.4);
    if (Shape == Vertical) {
        FNeedWidth = FMaxLabelWidth + FMainLen + FGap;
        FNeedHeight = GaRound(double(H) * N * 1.4);
    } else {
        FNeedWidth = GaRound(double(FMaxLabelWidth) * N * 1.4);
        FNeedHeight = H / 2 + FMainLen + FGap;
    }
}

void TScaleSettings::Line(TCanvas* Canvas, int Width, TPoint From, TPoint To) const {
    Canvas->Pen()->SetWidth(Width);
    Canvas->MoveTo(From.X, From.Y);
    Canvas->LineTo(To.X, To.Y);
}

bool TScaleSettings::BeginRuler(TCanvas* Canvas, const TRect& R, bool Horizontal, double& Sub,
                                double& Step) const {
    const int N = StepCount();
    if (N < 1 || !Paintable(R))
        return false;
    PrepareCanvas(Canvas);
    Canvas->Brush()->SetStyle(bsClear);
    // Across 200 pixels with 5 steps of 4 substeps, Sub is 10 and Step 40. Both stay fractional,
    // so that rounding happens at each tick and does not add up along the ruler.
    Sub = double(Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / (FSubSteps * N);
    Step = FSubSteps * Sub;
    return true;
}

void TScaleSettings::HorizScala(TCanvas* Canvas, const TRect& R) {
    double Sub = 0, Step = 0;
    if (!BeginRuler(Canvas, R, true, Sub, Step))
        return;
    const int N = StepCount();
    const int H = FMaxLabelHeight;
    FStartPos = R.Left;
    FEndPos = GaRound(N * Step + R.Left);
    // The tick base line and the direction the ticks point in, away from it.
    const int Base = FPosLeftTop ? H / 2 + R.Top + FGap + FMainLen : R.Top;
    // With the labels on top, a label height of 14, a gap of 2 and ticks of 10 put the base 7 + 2
    // + 10 = 19 below R.Top: the label is centred on R.Top, so half of it lies below.
    const int Toward = FPosLeftTop ? -1 : 1;
    if (FDrawLine)
        Line(Canvas, FMainPen, Point(FStartPos, Base), Point(FEndPos, Base));
    AnsiString Rest = FLabels;
    // Calls must come in tick order, since each takes the next label off Rest.
    const auto MainTick = [&](int I) {
        const int X = GaRound(I * Step + R.Left);
        Line(Canvas, FMainPen, Point(X, Base), Point(X, Base + Toward * FMainLen));
        const AnsiString Label = GaStrToken(Rest, ';');
        if (FPosLeftTop)
            GaTextOut(Canvas, X, R.Top, Label, toMidCenter);
        else
            GaTextOut(Canvas, X, R.Top + FMainLen + FGap, Label, toTopCenter);
    };
    for (int I = 0; I < N; ++I) {
        MainTick(I);
        // A log scale starts at K = 1, as log10(0) is not finite, and ends on the next main tick.
        // With 10 substeps and a step of 40, K = 2 lands 12 along and K = 10 lands at 40.
        for (int K = FLogScale ? 1 : 0; K < FSubSteps + (FLogScale ? 1 : 0); ++K) {
            const int X = FLogScale ? GaRound(std::log10(K * 10.0 / FSubSteps) * Step + Step * I) + R.Left
                                    : GaRound(K * Sub + R.Left + I * Step);
            Line(Canvas, FSubPen, Point(X, Base), Point(X, Base + Toward * FSubLen));
        }
    }
    MainTick(N);
}

void TScaleSettings::VertiScala(TCanvas* Canvas, const TRect& R) {
    double Sub = 0, Step = 0;
    if (!BeginRuler(Canvas, R, false, Sub, Step))
        return;
    const int N = StepCount();
    FStartPos = R.Bottom;
    FEndPos = GaRound(R.Bottom - N * Step);
    const int Base = FPosLeftTop ? R.Right : R.Left;
    const int Toward = FPosLeftTop ? -1 : 1;
    if (FDrawLine)
        Line(Canvas, FMainPen, Point(Base, R.Top), Point(Base, GaRound(N * Step + R.Top)));
    AnsiString Rest = FLabels;
    const auto MainTick = [&](int I) {
        const int Y = GaRound(I * Step + R.Top);
        Line(Canvas, FMainPen, Point(Base, Y), Point(Base + Toward * FMainLen, Y));
        const AnsiString Label = GaStrToken(Rest, ';');
        if (FPosLeftTop)
            GaTextOut(Canvas, R.Right - FMainLen - FGap + 1, Y, Label, toMidRight);
        else
            GaTextOut(Canvas, R.Left + FMainLen + FGap, Y, Label, toMidLeft);
    };
    // Log decades are measured upwards from the next main tick.
    const double Factor = 10.0 / FSubSteps;
    for (int I = 0; I < N; ++I) {
        MainTick(I);
        // With 10 substeps and a log step of 40, K = 1 lies 38 above the next main tick and K = 9
        // falls on it. K = 0 would repeat the main tick already drawn, and K = 10 would ask for
        // log10(0).
        for (int K = FLogScale ? 1 : 0; K < FSubSteps; ++K) {
            const int Y = FLogScale ? GaRound((I + 1) * Step + R.Top) -
                                          GaRound(std::log10((FSubSteps - K) * Factor) * Step)
                                    : GaRound(K * Sub + R.Top + I * Step);
            Line(Canvas, FSubPen, Point(Base, Y), Point(Base + Toward * FSubLen, Y));
        }
    }
    MainTick(N);
}

void TScaleSettings::RoundScala(TCanvas* Canvas, TRect& R, double Start, double Sweep) {
    PaintRound(Canvas, R, Start, Sweep, false);
}

void TScaleSettings::DialScala(TCanvas* Canvas, TRect& R, double Start, double Sweep) {
    PaintRound(Canvas, R, Start, Sweep, true);
}

void TScaleSettings::PaintRound(TCanvas* Canvas, TRect& R, double Start, double Sweep, bool Dial) {
    // A dial divides by FSteps directly, and its minor ticks stay evenly spaced on a log scale
    // too.
    const int N = Dial ? FSteps : StepCount();
    if (N < 1 || !Paintable(R) || !std::isfinite(Start) || !std::isfinite(Sweep))
        return;
    PrepareCanvas(Canvas);
    Canvas->Brush()->SetStyle(bsClear);
    GaCenterPoint(R, FCentre);
    // For a width of 200, a gap of 16 and labels 30 wide, E below is 16 + 84 - 15 = 85, so a label
    // at the side of the ring ends at the edge. Main ticks are then 12 long on a dial and 10
    // otherwise.
    const int W = FMaxLabelWidth;
    // The radius of the label ring.
    const int E = FGap + (R.Right - R.Left - 2 * FGap) / 2 - W / 2;
    if (Dial) {
        FMainLen = E / 7;
        FSubLen = FMainPen == 1 ? FMainLen / 2 : GaRound(FMainLen / 1.4);
        FMainLen = std::max(FMainLen, 3);
        FSubLen = std::max(FSubLen, 1);
    } else {
        FMainLen = E / 8;
        FSubLen = FMainPen == 1 ? E / 16 : GaRound(E / 8.0 / 1.4);
    }
    // Puts the top of the label ring half a text height below R.Top, so that a label there is not
    // cut at the upper edge.
    FCentre.Y = E + R.Top + FMaxLabelHeight / 2;
    const int HalfMain = FMainPen / 2;
    // The caller's rectangle becomes the box inside the labels, about E - W / 2 from the centre on
    // each side.
    R = Rect(FCentre.X + W / 2 - E + HalfMain, FCentre.Y + W / 2 + HalfMain - E,
             E + FCentre.X + HalfMain - W / 2 - 1, E + FCentre.Y + HalfMain - W / 2 - 1);
    const double Sub = Sweep / (FSubSteps * N);
    const double Step = FSubSteps * Sub;
    const auto Turned = [&](int Y, double Angle) {
        return GaRotate(GaRotate(Point(FCentre.X, Y), FCentre, float(Start), true), FCentre, float(Angle),
                        true);
    };
    const int Outer = FCentre.Y + FGap - E;
    const int MainInner = Outer + FMainLen;
    // Minor ticks share the inner end of the main ticks and are shorter on the outside.
    const int SubInner = MainInner - FSubLen;
    const int LabelY = FCentre.Y - E;
    AnsiString Rest = FLabels;
    const auto MainTick = [&](double Angle, bool WithLabel) {
        FEndOuter = Turned(Outer, Angle);
        FEndInner = Turned(MainInner, Angle);
        Line(Canvas, FMainPen, FEndOuter, FEndInner);
        const AnsiString Label = GaStrToken(Rest, ';');
        if (WithLabel) {
            const TPoint At = Turned(LabelY, Angle);
            GaTextOut(Canvas, At.X, At.Y, Label, toMidCenter);
        }
    };
    for (int I = 0; I < N; ++I) {
        MainTick(I * Step, true);
        for (int K = 1; K < FSubSteps; ++K) {
            const double Angle = FLogScale && !Dial
                                     ? GaRound(std::log10(K * 10.0 / FSubSteps) * Step + Step * I)
                                     : GaRound(I * Step + K * Sub);
            Line(Canvas, 1, Turned(MainInner, Angle), Turned(SubInner, Angle));
        }
    }
    // The installer profile leaves out the last label of a full circle, where it would cover the first.
    MainTick(Sweep, !(GaInstallerBuild() && !Dial && Sweep == 360));
    // The box inside the main ticks, taken before R's top left corner moves in for a thin pen.
    FFaceTopLeft = Point(R.Left + FMainLen, R.Top + FMainLen);
    FFaceBottomRight = Point(R.Right - FMainLen, R.Bottom - FMainLen + 1);
    if (FMainPen == 1) {
        ++R.Left;
        ++R.Top;
    }
}

KV_PUBLISHED(TScaleSettings) {
    KV_PROPERTY(Color);
    KV_PROPERTY(PointerColor);
    KV_PROPERTY(DrawLine);
    KV_PROPERTY(Font);
    KV_PROPERTY(PosLeftTop);
    KV_PROPERTY(Steps);
    KV_PROPERTY(SubSteps);
    KV_PROPERTY(ValueFormat);
    KV_PROPERTY(ValueFormatLog);
}
