// The 10-byte extended floating-point format of component streams (64-bit mantissa with an explicit
// integer bit, 15-bit exponent biased by 16383, sign), converted to and from double.
#pragma once

#include <cstdint>

void DoubleToExtended(double Value, uint8_t (&Bytes)[10]);
double ExtendedToDouble(const uint8_t (&Bytes)[10]);
