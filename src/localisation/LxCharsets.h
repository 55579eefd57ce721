// Code pages and font character sets of languages and locales, their support by the system, and the euro
// rule of the euro-zone locales.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

enum TLxFontCharset {
    lxcsDefault,
    lxcsOEM,
    lxcsSymbol,
    lxcsMac,
    lxcsAnsi,
    lxcsEastEurope,
    lxcsBaltic,
    lxcsRussian,
    lxcsGreek,
    lxcsTurkish,
    lxcsArabic,
    lxcsHebrew,
    lxcsShiftJIS,
    lxcsHangeul,
    lxcsJohab,
    lxcsChineseBig5,
    lxcsGB2312,
    lxcsThai,
    lxcsVietnamese
};
enum TLxCharacterSetType { lxcsSingleByte, lxcsMultiByte, lxcsBiDirectional };
enum TLxEMU { lxeNone, lxeLocal, lxeLocalAndEuro, lxeEuroAndLocal, lxeEuro };
enum TLxEuro { lxeNormal, lxeBusiness, lxeIgnore };
enum TLxDisplayName { lxdnEnglish, lxdnNative, lxdnTranslated };

// One entry of the character-set table: a font character-set byte and its code page.
struct TLxCharsetInfo {
    uint8_t Charset;
    int CodePage;
};

// The ANSI code page of a language id: the system's answer, else the code page its primary language uses.
int LxLangIdToCodePage(int LangId);
bool LxIsCodePageSupportedBySystem(int CodePage);
bool LxIsLocaleSupportedByCodePage(int LocaleId);
// The table entry of the locale's code page; entry 0 (ANSI, 1252) when it has none.
TLxCharsetInfo LxGetCharsetInfo(int LangId);
uint8_t LxLangIdToCharset(int LangId);
// The character set of the first table entry with that code page; DEFAULT_CHARSET (1) when none has it. The
// table's unused entries carry code page 0 with character set 0, so code page 0 gives 0.
uint8_t LxCodePageToCharset(int CodePage);
// The code page of a font character set; 0 for one without (default, symbol, OEM, Mac).
int LxCharsetToCodePage(uint8_t Charset);
// The byte of a TLxFontCharset value (taken modulo 128).
uint8_t LxCharsetToCode(int Charset);
// The first TLxFontCharset value with that byte; raises Exception "Invalid charset code" for any other.
TLxFontCharset LxCodeToCharset(uint8_t Code);
TLxCharacterSetType LxGetCharacterSetType(int LocaleId);
bool LxIsLocaleSingleByte(int LocaleId);
bool LxIsLocaleMultiByte(int LocaleId);
bool LxIsLocaleBidirectional(int LocaleId);

bool IsEMUMember(int LocaleId);
// The euro phase of today's date.
TLxEMU GetEMUPhase();
// The same for a date given as year, month and day.
TLxEMU GetEMUPhase(int Year, int Month, int Day);

// The process-wide euro rule, copied from the last dictionary Euro assignment.
extern TLxEuro lxEuroRule;
