/*
 * Paints a rectangle as a row of solid strips whose colours step evenly between two ends. The
 * reversed directions are handled by swapping the end colours, so the strips are laid out from the
 * top or left in each case. The canvas's own brush does the painting, which is why its colour and
 * style are saved first and put back last.
 */
#include "imaging/GradientFill.h"

#include "framework/Color.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>

namespace Imutils {

namespace {

std::array<int, 3> Channels(TColor Rgb) {
    return {int(Rgb & 0xFF), int((Rgb >> 8) & 0xFF), int((Rgb >> 16) & 0xFF)};
}

} // namespace

void GradientFillRect(TCanvas* Canvas, const TRect& R, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, uint8_t Colors) {
    if (R.IsEmpty())
        return;
    TBrush* Brush = Canvas->Brush();
    const TColor SavedColor = Brush->Color();
    const TBrushStyle SavedStyle = Brush->Style();
    Brush->SetStyle(bsSolid);
    const auto Fill = [&](const TRect& Band, TColor Color) {
        Brush->SetColor(Color);
        Canvas->FillRect(Band);
    };

    // System colours must be resolved to plain RGB before their channels can be separated.
    const TColor Start = ColorToRGB(StartColor);
    const TColor End = ColorToRGB(EndColor);
    if (Colors < 2) {
        Fill(R, Start);
    } else {
        const bool Forward = Direction == fdTopToBottom || Direction == fdLeftToRight;
        const bool Vertical = Direction == fdTopToBottom || Direction == fdBottomToTop;
        const auto From = Channels(Forward ? Start : End);
        const auto To = Channels(Forward ? End : Start);
        const int Length = Vertical ? R.Height() : R.Width();
        // Bands never outnumber the pixels, except that at least 2 are kept so that the division
        // by Bands - 1 below is valid.
        const int Bands = std::max(2, std::min<int>(Colors, Length));
        const int Thickness = Length / Bands;
        const auto Strip = [&](int Offset, int Size) {
            return Vertical ? TRect{R.Left, R.Top + Offset, R.Right, R.Top + Offset + Size}
                            : TRect{R.Left + Offset, R.Top, R.Left + Offset + Size, R.Bottom};
        };
        if (Thickness > 0) {
            for (int i = 0; i < Bands; ++i) {
                std::array<int, 3> C{};
                // The first band gets From and the last exactly To: with 4 bands, 0 to 255 runs 0,
                // 85, 170, 255.
                for (int k = 0; k < 3; ++k)
                    C[k] = From[k] + MulDiv(i, To[k] - From[k], Bands - 1);
                Fill(Strip(i * Thickness, Thickness), TColor(C[0] | C[1] << 8 | C[2] << 16));
            }
        }
        // A length of 10 with 4 bands gives strips of 2 and leaves 2 pixels at the bottom or right
        // edge. A length of 1 has no strips, only this rest.
        if (const int Rest = Length % Bands; Rest > 0)
            Fill(Strip(Length - Rest, Rest), Forward ? End : Start);
    }
    Brush->SetColor(SavedColor);
    Brush->SetStyle(SavedStyle);
}

} // namespace Imutils
