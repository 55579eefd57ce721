// Numbers as texts of binary digits, logarithms and the label texts of scales.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

// Binary digits of Value, most significant first: without leading zeros when Digits is 0 (or negative),
// else exactly Digits + 1 characters (at most 32).
AnsiString GaIntToBin(int32_t Value, int Digits);
AnsiString GaSingleToBin(float Value, int Digits);
// Reads the text from its last character backwards with weights 1, 2, 4 ...; each "1" adds its weight, any
// other character adds nothing; weights beyond bit 31 are lost.
uint32_t GaBinToLWord(const AnsiString& Text);
int32_t GaBinToInt(const AnsiString& Text);
float GaBinToSingle(const AnsiString& Text);
AnsiString GaRemoveSign(const AnsiString& Text, char Sign);

long double GaLog10(long double X);
// exp(Exponent * ln(Base)) for a positive base; for any other base the power as the C library defines it
// (exact for whole exponents, not a number otherwise).
long double GaPower(long double Base, long double Exponent);
// The power of ten nearest to X in logarithm (X <= 0 counts as 1); Exponent receives its exponent.
double GaRoundLogValue(double X, int& Exponent);
// Scale labels, each number formatted with FormatFloat and followed by ";".
// Value, Value * 10 ... (Count + 1 numbers); reversed they count down from the top decade.
AnsiString GaCalcLogStr(double Value, int Count, const AnsiString& Format, bool Reverse);
// The powers of ten from 10^From to 10^To in Steps steps of whole exponents (a step below 1 counts as 1).
AnsiString GaLogRangeStr(int From, int To, int Steps, const AnsiString& Format, bool Reverse);
// Steps + 1 numbers from B down to A.
AnsiString GaRangeStr(float A, float B, int Steps, const AnsiString& Format);
