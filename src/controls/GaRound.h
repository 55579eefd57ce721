// The instrument library turns floats into digits, per-mille positions and pixels with halves going to the
// even neighbour; results beyond 32 bits saturate instead of overflowing.
#pragma once

#include <cstdint>

int32_t GaRound(double Value);
