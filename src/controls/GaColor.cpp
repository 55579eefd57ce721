/*
 * Resolves both colours to plain RGB, then shifts red, green and blue separately by the same
 * fraction of their difference.
 */
#include "controls/GaColor.h"

#include "controls/GaRound.h"

TColor GaCalcColor(TColor Color1, TColor Color2, int Steps, int Step) {
    const TColor From = ColorToRGB(Color1);
    const TColor To = ColorToRGB(Color2);
    if (From == To)
        return Color1;
    const double Fraction = double(Step) / double(Steps == 0 ? 1 : Steps);
    auto Channel = [Fraction](int A, int B) {
        // From 200 to 100 at Step 1 of 4: 200 + round(-25) = 175.
        return uint8_t(A + GaRound(double(B - A) * Fraction));
    };
    return RGB(Channel(GetRValue(From), GetRValue(To)), Channel(GetGValue(From), GetGValue(To)),
               Channel(GetBValue(From), GetBValue(To)));
}
