// Text comparison by a locale's collation rules (glibc's compiled locales), or byte by byte; each answers
// -1, 0 or 1. The 8-bit forms read their texts in the locale's code page.
#pragma once

#include "rtl/Object.h"

#include <string>

// The comparison flag that ignores case.
inline constexpr int LX_NORM_IGNORECASE = 1;
int GetCompareOptions(bool IgnoreCase);

// Raise Exception "Locale (<id>) based sorting of "<a>" and "<b>" failed" for a locale the system cannot
// sort by.
int LxCompareText(const AnsiString& A, const AnsiString& B, int LocaleId);
int LxCompareStr(const AnsiString& A, const AnsiString& B, int LocaleId);
int LxWideCompareText(const std::u16string& A, const std::u16string& B, int LocaleId);
int LxWideCompareStr(const std::u16string& A, const std::u16string& B, int LocaleId);
int LxPWideCompareText(const char16_t* A, const char16_t* B, int LocaleId);
int LxPWideCompareStr(const char16_t* A, const char16_t* B, int LocaleId);
// Unsigned bytes (16-bit units), then the shorter first.
int LxCompareBinary(const AnsiString& A, const AnsiString& B);
int LxWideCompareBinary(const std::u16string& A, const std::u16string& B);

// The number of 16-bit characters of the text in that code page.
int LxStrLen(const AnsiString& Text, int CodePage);
// Copies the characters and a terminating 0.
void LxWStrPCopy(char16_t* Destination, const std::u16string& Text);
