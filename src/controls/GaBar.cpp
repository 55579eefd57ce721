/*
 * Paints the bar meter by joining the value processing of the base class with the drawing in
 * TBarSettings. Paint draws the bevels, fixes the bar rectangle and calls ValueChange, which hands
 * over text and colour and draws the bar. A new value takes only that last step, without a repaint
 * of the bevels.
 */
#include "controls/GaBar.h"

#include "controls/GaRound.h"

#include <cstdint>

TGaBar::TGaBar(TComponent* AOwner)
    : TGaAnalogGControl(AOwner), FBevelOuter(std::make_unique<TGaSBevel>()),
      FBarSettings(std::make_unique<TBarSettings>()) {
    // Loaded ends this update state; at design time the constructor calls it itself.
    BeginUpdate();
    SetBounds(Left(), Top(), 164, 28);
    FBevelOuter->SetSpacing(5);
    FBevelOuter->SetWidth(2);
    FBarSettings->SetminWidth(25);
    FBarSettings->SetminHeight(12);
    FBarSettings->SetOptions({opValue, opUnit});
    if (Designing())
        Loaded();
}

TGaBar::~TGaBar() = default;

void TGaBar::Loaded() {
    TGaAnalogGControl::Loaded();
    FBevelOuter->OnChange = ParamChangeHandler();
    FBarSettings->OnChange = ParamChangeHandler();
    EndUpdate();
}

void TGaBar::ParamChange(TObject* Sender) {
    TGaAnalogGControl::ParamChange(Sender);
    // The base call has to come first, as it recomputes the scale that places zero.
    FBarSettings->ZeroPPT = SignalSettings()->GetPPT(0);
    Invalidate();
}

void TGaBar::Paint() {
    if (UpdateCount() > 0)
        return;
    FBarSettings->UnitText = SignalSettings()->ValueUnit();
    // A bar too small for its bevels and its minimum bar grows rather than paint a clipped bar.
    const int16_t Outer = int16_t(FBevelOuter->TotalWidth());
    const int16_t Inner = int16_t(FBarSettings->Bevel()->TotalWidth());
    const int16_t MinWidth = int16_t(2 * Outer + int64_t(FBarSettings->minWidth()));
    const int16_t MinHeight = int16_t(2 * Outer + 2 * Inner + int64_t(FBarSettings->minHeight()));
    if (Width() < MinWidth)
        SetWidth(MinWidth);
    if (Height() < MinHeight)
        SetHeight(MinHeight);
    TRect R = ClientRect();
    FBevelOuter->PaintFilledBevel(Canvas(), R);
    FBarSettings->Bevel()->PaintFilledBevel(Canvas(), R);
    FBarSettings->BarRect = R;
    ValueChange();
}

// The base call refreshes text, position and sectors before they are read here. A hidden bar still
// tracks its value and raises events.
void TGaBar::ValueChange() {
    TGaAnalogGControl::ValueChange();
    if (!Visible())
        return;
    FBarSettings->ValueText = ValueText();
    const bool InAnySector = InSector(0) || InSector(1) || InSector(2);
    FBarSettings->BarColor = FBarSettings->Options().Contains(opUseSectorCol) && InAnySector
                                 ? SectorColor()
                                 : FBarSettings->Color();
    FBarSettings->PaintBar(Canvas(), PPT());
    ShowDrawing();
}

// Sector ends are per mille of the width: on 200 pixels, 250 lands 50 pixels from the left edge.
void TGaBar::DrawHSector(TCanvas* Canvas, const TRect& R) {
    Canvas->Brush()->SetStyle(bsSolid);
    const float F = float(int16_t(R.Right - R.Left)) / 1000.0f;
    for (int I = 0; I < 3; ++I) {
        const TSectorSettings::TSector& Sector = SectorSettings()->Sector(I);
        Canvas->Brush()->SetColor(Sector.Color);
        Canvas->Pen()->SetColor(Sector.Color);
        Canvas->Rectangle(R.Left + int16_t(GaRound(Sector.From * F)), R.Top,
                          R.Left + int16_t(GaRound(Sector.To * F)), R.Bottom);
    }
}

KV_PUBLISHED(TGaBar) {
    KV_PROPERTY(LogScale).Default(false);
    KV_PROPERTY(BarSettings);
    KV_PROPERTY(BevelOuter);
}
