// The bar of a bar meter: its style, colours, font and options, the bevel around it, its minimum size, and
// the painter that draws it for a per-mille position.
#pragma once

#include "controls/GaSBevel.h"
#include "framework/Font.h"

#include <memory>

KV_ENUM(TBarStyle, bsBar, bsLED_Bar, bsPoint)
KV_ENUM(TBarOption, opValue, opUnit, opUseSectorCol, opBidir)
using TBarOptions = TSet<TBarOption>;

class TBarSettings : public TGaPersistent {
    KV_CLASS(TBarSettings, TGaPersistent)
public:
    TBarSettings();
    ~TBarSettings() override;

    TBarStyle Style() const { return FStyle; }
    void SetStyle(TBarStyle Value) { Update(FStyle, Value); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TBarOptions Options() const { return FOptions; }
    void SetOptions(TBarOptions Value) { Update(FOptions, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Update(FColor, Value); }
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { Update(FBkColor, Value); }
    TGaSBevel* Bevel() const { return FBevel.get(); }
    // Takes over the other bevel's settings; the bar keeps its own bevel object.
    void SetBevel(TGaSBevel* Value);
    int minHeight() const { return FMinHeight; }
    // Values of 0 or less are ignored; any other notifies, also an unchanged one.
    void SetminHeight(int Value);
    int minWidth() const { return FMinWidth; }
    void SetminWidth(int Value);

    // Filled in by the meter before painting.
    TRect BarRect;
    AnsiString ValueText;
    AnsiString UnitText;
    TColor BarColor = clLime;
    int ZeroPPT = 0;

    // Paints the bar for a PPT of 0 to 1000 into BarRect: horizontally when it is wider than high.
    void PaintBar(TCanvas* Canvas, int PPT);
    void PaintHBar(TCanvas* Canvas, int PPT);
    void PaintVBar(TCanvas* Canvas, int PPT);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // The off-screen bar with the bar colour selected, ready for one orientation's shapes.
    class TBarImage;
    void Paint(TCanvas* Canvas, int PPT, bool Horizontal);
    void HorizontalShapes(TBarImage& Image, int PPT);
    void VerticalShapes(TBarImage& Image, int PPT);
    void Finish(TCanvas* Canvas, TBarImage& Image, bool Horizontal);

    TBarStyle FStyle = bsBar;
    std::unique_ptr<TFont> FFont;
    TBarOptions FOptions;
    TColor FColor = clLime;
    TColor FBkColor = clBlack;
    std::unique_ptr<TGaSBevel> FBevel;
    int FMinHeight = 5;
    int FMinWidth = 5;
};
