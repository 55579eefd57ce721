// The instrument library turns floats into digits, per-mille positions and pixels with halves going to the
// even neighbour; results beyond 32 bits saturate instead of overflowing.
#pragma once

#include <cstdint>

int32_t GaRound(double Value);
// A 64-bit sum or difference brought back into 32 bits, saturating: form data may hold any values.
int32_t GaClampToInt(int64_t Value);
