// The main window's bar meter and elapsed-time counter as its form sets them up, for tests and benchmarks.
#pragma once

#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"

namespace kvtest {

// Creates a progress bar and an elapsed-hour counter with a fixed set of properties, so that tests
// and benchmarks work on the same gauges. Both builders allocate the gauge with the given owner,
// fill in its properties and share GrayBevel for the inner and outer frames, which gives them one
// grey and white shading. Loaded is called last, once the properties are in place. The returned
// pointer is owned by the owner passed in; with a null owner the caller must delete it.
inline void GrayBevel(TGaSBevel* Bevel, TBevelStyle Style, int Spacing, TColor Color) {
    Bevel->SetStyle(Style);
    Bevel->SetSpacing(Spacing);
    // Without a bevel line the total width is just Spacing + 1: 1 for spacing 0, 6 for spacing 5.
    Bevel->SetBevelLine(blNone);
    Bevel->SetWidth(1);
    Bevel->SetColor(Color);
    Bevel->SetColorShadowFrom(clGray);
    Bevel->SetColorShadowTo(clGray);
    Bevel->SetColorHighLightFrom(clWhite);
    Bevel->SetColorHighLightTo(clWhite);
}

// gaProgress: 0 to 100 % as "##0 %", white on the workspace colour. Loaded as a form read from its stream.
inline TGaBar* NewProgressBar(TComponent* Owner, int Left = 10, int Top = 95, int Width = 495,
                              int Height = 30, const AnsiString& Name = "gaProgress") {
    auto* Bar = new TGaBar(Owner);
    Bar->SetName(Name);
    Bar->SetTag(500);
    Bar->SetBounds(Left, Top, Width, Height);
    Bar->SetDigit(0);
    Bar->SetLimitUpper(100);
    Bar->SetLimitLower(0.0001f);
    TSectorSettings* Sectors = Bar->SectorSettings();
    // All three sectors share one colour, so the sector a value falls into makes no visible
    // difference.
    Sectors->SetSector1Color(clWhite);
    Sectors->SetSector2Color(clWhite);
    Sectors->SetSector3Color(clWhite);
    Bar->SignalSettings()->SetValueFormat("##0");
    Bar->SignalSettings()->SetValueTo(100);
    TBarSettings* Settings = Bar->BarSettings();
    Settings->SetStyle(bsBar);
    Settings->SetOptions({opValue, opUnit});
    Settings->SetColor(clWhite);
    Settings->SetBkColor(clAppWorkSpace);
    Settings->Font()->SetName("MS Sans Serif");
    // A negative height gives the character height without the internal leading.
    Settings->Font()->SetHeight(-13);
    Settings->Font()->SetStyle({fsBold});
    Settings->Font()->SetColor(clBlack);
    GrayBevel(Settings->Bevel(), bsLowered, 0, clRed);
    Settings->Bevel()->SurfaceGrad()->SetStyle(gsElliptic3);
    Settings->Bevel()->SurfaceGrad()->SetColorFrom(8434740);
    Settings->Bevel()->SurfaceGrad()->SetColorTo(5271552);
    GrayBevel(Bar->BevelOuter(), bsRaised, 5, clMenu);
    static_cast<TComponent*>(Bar)->Loaded();
    return Bar;
}

// gaOpHourCounter: white bold hours without leading zeros on the grey-text colour.
inline TGaOpHourCounter* NewElapsedCounter(TComponent* Owner, int Left = 10, int Top = 274) {
    auto* Counter = new TGaOpHourCounter(Owner);
    Counter->SetName("gaOpHourCounter");
    Counter->SetTag(500);
    // Keeps the width the constructor chose and fixes only the height.
    Counter->SetBounds(Left, Top, Counter->Width(), 28);
    Counter->Font()->SetName("System");
    Counter->Font()->SetHeight(-13);
    Counter->Font()->SetStyle({fsBold});
    Counter->Font()->SetColor(clWhite);
    Counter->SetHourDigits(0);
    GrayBevel(Counter->BevelInner(), bsLowered, 0, clGrayText);
    GrayBevel(Counter->BevelOuter(), bsRaised, 2, clMenu);
    Counter->IniSettings()->SetSection("GaOpHourCounter1");
    static_cast<TComponent*>(Counter)->Loaded();
    return Counter;
}

} // namespace kvtest
