// The glyph and caption of a colour bitmap button: a strip of up to four images (up, disabled, down,
// exclusive) whose state images are built against the button's face colour when first drawn.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Buttons.h"

#include <functional>
#include <memory>

KV_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
KV_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)

namespace colorbutton {

class TButtonGlyph {
public:
    explicit TButtonGlyph(std::function<void()> Changed);

    // The glyph bitmap itself, never null; drawing into it or resizing it rebuilds the state images.
    TBitmap* Glyph() const { return FGlyph.get(); }
    // Copies the bitmap (none empties the glyph); a strip whose width is a whole multiple of its height, at
    // most four, counts as that many images.
    void AssignGlyph(TBitmap* Bitmap);
    int NumGlyphs() const { return FNumGlyphs; }
    // Values above 0 that differ from the count.
    void SetGlyphCount(int Value);
    void ReleaseImages();

    // The state image built against Face (built once, kept until the glyph, its count or the face changes).
    TBitmap* StateImage(TButtonState State, TColor Face);
    // Places glyph and caption inside Client and draws them; returns the caption's rectangle.
    TRect DrawGlyphAndCaption(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption,
                              TButtonLayout Layout, int Margin, int Spacing, TButtonState State, TColor Face);

    struct TLayout {
        TPoint GlyphPos;
        TRect TextBounds;
    };
    TLayout ComputeLayout(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption,
                          TButtonLayout Layout, int Margin, int Spacing) const;

private:
    void GlyphChanged();
    void DrawCaptionText(TCanvas* Canvas, const AnsiString& Caption, TRect TextBounds, TButtonState State);

    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FImages[4];
    TColor FImagesFace = clNone;
    TColor FTransparentColor = clOlive;
    int FNumGlyphs = 1;
    bool FAssigning = false;
    std::function<void()> FChanged;
};

} // namespace colorbutton
