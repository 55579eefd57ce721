// Colour interpolation of the library's gradients and bevels.
#pragma once

#include "framework/Color.h"

// The colour Step / Steps of the way from Color1 to Color2, channel by channel (rounded, halves to even,
// kept to 8 bits); Steps 0 counts as 1. Two colours of the same RGB value give Color1 unchanged.
TColor GaCalcColor(TColor Color1, TColor Color2, int Steps, int Step);
