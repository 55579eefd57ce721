/*
 * Converts doubles to ten bytes, lowest first, and back, by way of a mantissa, a biased exponent
 * and a sign. Finite doubles survive the round trip exactly, since the mantissa has 64 bits for
 * their 53.
 */
#include "framework/ExtendedFloat.h"

#include <cmath>

void DoubleToExtended(double Value, uint8_t (&Bytes)[10]) {
    uint64_t Mantissa = 0;
    unsigned Exponent = 0;
    if (std::isnan(Value)) {
        Exponent = 0x7FFF;
        Mantissa = 0xC000000000000000u;
    } else if (std::isinf(Value)) {
        Exponent = 0x7FFF;
        Mantissa = 0x8000000000000000u;
    } else if (Value != 0) {
        int BinaryExponent = 0;
        double Fraction = std::frexp(std::fabs(Value), &BinaryExponent); // in [0.5, 1)
        // 1.0 splits into 0.5 and exponent 1, giving mantissa 0x8000000000000000 and biased
        // exponent 16383.
        Mantissa = static_cast<uint64_t>(std::ldexp(Fraction, 64));
        Exponent = static_cast<unsigned>(BinaryExponent - 1 + 16383);
    }
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    if (std::signbit(Value))
        Exponent |= 0x8000;
    for (int I = 0; I < 8; ++I)
        Bytes[I] = static_cast<uint8_t>(Mantissa >> (8 * I));
    Bytes[8] = static_cast<uint8_t>(Exponent);
    Bytes[9] = static_cast<uint8_t>(Exponent >> 8);
}

double ExtendedToDouble(const uint8_t (&Bytes)[10]) {
    uint64_t Mantissa = 0;
    for (int I = 7; I >= 0; --I)
        Mantissa = (Mantissa << 8) | Bytes[I];
    unsigned SignAndExponent = Bytes[8] | (unsigned{Bytes[9]} << 8);
    int Exponent = static_cast<int>(SignAndExponent & 0x7FFF);
    double Magnitude;
    // The shift drops the explicit integer bit, so the fraction alone tells infinity from NaN.
    if (Exponent == 0x7FFF)
        Magnitude = (Mantissa << 1) == 0 ? HUGE_VAL : NAN;
    else
        Magnitude = std::ldexp(static_cast<double>(Mantissa), Exponent - 16383 - 63);
    return (SignAndExponent & 0x8000) != 0 ? -Magnitude : Magnitude;
}
