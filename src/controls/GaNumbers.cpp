/*
 * Converts numbers to and from binary text and builds the semicolon-separated label texts of
 * scales. The float conversions reuse the integer ones on the raw bit pattern. The logarithmic
 * label functions get their decades from PowerOfTen, and the label builders pass each number
 * through Label.
 */
#include "controls/GaNumbers.h"

#include "controls/GaRound.h"
#include "rtl/FormatFloat.h"
#include "rtl/SysUtils.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// The number written as "1e" followed by the exponent.
double PowerOfTen(int Exponent) {
    // Parsing "1e-2" for -2 avoids the rounding errors that repeated multiplication would gather.
    return std::strtod(("1e" + IntToStr(Exponent)).c_str(), nullptr);
}

AnsiString Label(double Value, const AnsiString& Format) {
    return FormatFloat(Format, Value) + ";";
}

} // namespace

AnsiString GaIntToBin(int32_t Value, int Digits) {
    const uint32_t Bits = uint32_t(Value);
    AnsiString Result;
    // Sum collects the weights met so far; without a digit count the loop ends once it equals the
    // value. For 5 it goes 1, 1, 5 and gives "101"; 0 ends at once with "0".
    uint32_t Sum = 0;
    for (int Bit = 0; Bit < 32; ++Bit) {
        const uint32_t Weight = uint32_t{1} << Bit;
        const bool Set = (Bits & Weight) != 0;
        Result.insert(Result.begin(), Set ? '1' : '0');
        if (Set)
            Sum += Weight;
        if (Digits <= 0 ? Sum == Bits : Bit == Digits)
            break;
    }
    return Result;
}

AnsiString GaSingleToBin(float Value, int Digits) {
    // Reinterprets the float's bits rather than converting its value, so 1.0 gives its 30-digit
    // encoding, not "1".
    return GaIntToBin(std::bit_cast<int32_t>(Value), Digits);
}

uint32_t GaBinToLWord(const AnsiString& Text) {
    uint32_t Result = 0;
    int Bit = 0;
    for (auto It = Text.rbegin(); It != Text.rend() && Bit < 32; ++It, ++Bit)
        if (*It == '1')
            Result |= uint32_t{1} << Bit;
    return Result;
}

int32_t GaBinToInt(const AnsiString& Text) {
    return int32_t(GaBinToLWord(Text));
}

float GaBinToSingle(const AnsiString& Text) {
    return std::bit_cast<float>(GaBinToLWord(Text));
}

AnsiString GaRemoveSign(const AnsiString& Text, char Sign) {
    AnsiString Result;
    for (char C : Text)
        if (C != Sign)
            Result += C;
    return Result;
}

long double GaLog10(long double X) {
    return std::log(X) / std::log(10.0L);
}

long double GaPower(long double Base, long double Exponent) {
    if (Base > 0)
        return std::exp(Exponent * std::log(Base));
    return std::pow(Base, Exponent);
}

double GaRoundLogValue(double X, int& Exponent) {
    if (X <= 0)
        X = 1;
    // Rounds the logarithm, not the number: 300 (2.48) gives 100, but 400 (2.60) gives 1000.
    Exponent = GaRound(double(GaLog10(X)));
    return PowerOfTen(Exponent);
}

AnsiString GaCalcLogStr(double Value, int Count, const AnsiString& Format, bool Reverse) {
    AnsiString Result;
    // Reversed labels start from Value's nearest decade, so Value must be positive: 1 with Count 3
    // gives 1000, 100, 10, 1.
    double Number = Reverse ? PowerOfTen(Count + GaRound(double(GaLog10(Value)))) : Value;
    for (int I = 0; I <= Count; ++I) {
        Result += Label(Number, Format);
        Number = Reverse ? Number / 10 : Number * 10;
    }
    return Result;
}

AnsiString GaLogRangeStr(int From, int To, int Steps, const AnsiString& Format, bool Reverse) {
    if (Steps <= 0)
        Steps = 1;
    // A range narrower than its steps would never move on: it advances one decade at a time instead.
    const int Step = std::max((To - From) / Steps, 1);
    AnsiString Result;
    if (!Reverse) {
        int N = From;
        Result += Label(PowerOfTen(N), Format);
        while (N < To) {
            N += Step;
            Result += Label(PowerOfTen(N), Format);
        }
    } else {
        int N = To;
        Result += Label(PowerOfTen(N), Format);
        while (N > From) {
            N -= Step;
            Result += Label(PowerOfTen(N), Format);
        }
    }
    return Result;
}

AnsiString GaRangeStr(float A, float B, int Steps, const AnsiString& Format) {
    // Zero steps would divide by zero; a step of 0 yields the single label A instead.
    const float Step = Steps == 0 ? 0.0f : (B - A) / float(Steps);
    AnsiString Result;
    // Each number is computed from its index, so errors don't add up: 0 to 100 in 4 steps gives
    // 100, 75, 50, 25, 0.
    for (int I = 0; I <= Steps; ++I)
        Result += Label(A + float(Steps - I) * Step, Format);
    return Result;
}
