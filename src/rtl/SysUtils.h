// The run-time library's text functions. Positions count from 1 as the framework's do; 0 means "not found".
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <string_view>

AnsiString IntToStr(int64_t Value);
// Upper-case hexadecimal with at least Digits digits; negative values show their two's complement in the
// width of their type.
AnsiString IntToHex(int Value, int Digits);
AnsiString IntToHex(unsigned Value, int Digits);
AnsiString IntToHex(int64_t Value, int Digits);
AnsiString IntToHex(uint64_t Value, int Digits);

// Decimal, or hexadecimal after "$" or "0x"; leading blanks and a sign are allowed, nothing may follow.
// Raises EConvertError "'S' is not a valid integer value" for anything else or a value outside 32 bits.
int StrToInt(const AnsiString& S);
int StrToIntDef(const AnsiString& S, int Default);
bool TryStrToInt(const AnsiString& S, int& Value);

// Remove the control characters and blanks (bytes up to 0x20) at either or both ends.
AnsiString Trim(const AnsiString& S);
AnsiString TrimLeft(const AnsiString& S);
AnsiString TrimRight(const AnsiString& S);

// ASCII letters only.
AnsiString UpperCase(const AnsiString& S);
AnsiString LowerCase(const AnsiString& S);
// Every letter of the Windows Western code page (accented letters, S/Z/OE with caron or ligature).
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);
char AnsiUpperChar(char C);

// Ordinal comparisons: negative, 0 or positive. CompareText ignores ASCII case, AnsiCompareText the case
// of every letter of the code page.
int CompareStr(std::string_view S1, std::string_view S2);
int CompareText(std::string_view S1, std::string_view S2);
bool SameText(std::string_view S1, std::string_view S2);
int AnsiCompareText(std::string_view S1, std::string_view S2);
bool AnsiSameText(std::string_view S1, std::string_view S2);

// 1-based position of the first Substr in S; 0 when absent or when Substr is empty.
int Pos(std::string_view Substr, std::string_view S);
// Count characters from 1-based Index; out-of-range parts are clipped as the framework clips them.
AnsiString Copy(const AnsiString& S, int Index, int Count);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every) occurrence of OldPattern; rfIgnoreCase compares with AnsiUpperCase.
AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern, const AnsiString& NewPattern,
                         unsigned Flags);

// A * B / C rounded to the nearest integer, halves away from zero, with no overflow on the way; -1 for C = 0.
int MulDiv(int A, int B, int C);
