/*
 * Maps language and locale ids to ANSI code pages, font character sets and single-byte, multi-byte
 * or bidirectional classes, and dates to euro phases. A language id is split into primary and sub
 * language, a switch turns these into a code page, and a search of one constant table turns the
 * code page into a character set. A second table converts between TLxFontCharset values and
 * character-set bytes. The lookups keep no state, so they may be called in any order.
 */
#include "localisation/LxCharsets.h"

#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"
#include "rtl/Exceptions.h"

#include <ctime>

TLxEuro lxEuroRule = lxeNormal;

namespace {

// Searched from the front by code page or by character set. Entry 0 must stay first, because
// LxGetCharsetInfo falls back to it.
constexpr TLxCharsetInfo CharsetTable[] = {
    {0, 1252},  {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257},
    {222, 874}, {128, 932},  {134, 936},  {129, 949},  {136, 950},  {130, 1361}, {163, 1258},
};

// Indexed by TLxFontCharset, so the order must follow that enum: lxcsRussian is 7 and element 7 is
// 204. A value added to one needs its counterpart at the same place in the other.
constexpr uint8_t FontCharsetCodes[] = {1,   255, 2,   77,  0,   238, 186, 204, 161, 162,
                                        178, 177, 128, 129, 130, 136, 134, 222, 163};

int CodePageOfPrimary(int Primary, int Sub) {
    switch (Primary) {
    case 1:
    case 41:
        return 1256;
    case 5:
    case 14:
    case 21:
    case 24:
    case 27:
    case 28:
    case 36:
        return 1250;
    case 8:
        return 1253;
    case 13:
        return 1255;
    case 17:
        return 932;
    case 18:
        return 949;
    case 26:
        // The sub language decides here: 1 and 2 give 1250, while 3, for example, gives 1251.
        return Sub == 1 || Sub == 2 ? 1250 : 1251;
    case 2:
    case 25:
    case 34:
    case 35:
        return 1251;
    case 30:
        return 874;
    case 31:
        return 1254;
    case 37:
    case 38:
    case 39:
        return 1257;
    case 42:
        return 1258;
    case 44:
    case 67:
        return Sub == 2 ? 1251 : 1254;
    default:
        return 1252;
    }
}

} // namespace

int LxLangIdToCodePage(int LangId) {
    int Primary = GetPrimaryFromLocale(LangId), Sub = GetSubFromLocale(LangId);
    // Primary language 4 is settled before the general switch, which has no case for it and would
    // answer 1252.
    if (Primary == 4)
        return Sub == 1 || Sub == 3 || Sub == 5 ? 950 : 936;
    // Locales here carry no ANSI code page of their own: the primary language decides.
    return CodePageOfPrimary(Primary, Sub);
}

bool LxIsCodePageSupportedBySystem(int CodePage) {
    return SystemLocale::IsCodePageSupported(CodePage);
}

bool LxIsLocaleSupportedByCodePage(int LocaleId) {
    int Primary = GetPrimaryFromLocale(LocaleId);
    // These three primary languages pass whatever the system's code page is; others must map to
    // exactly that page.
    if (Primary == 0 || Primary == 9 || Primary == 33)
        return true;
    return LxLangIdToCodePage(LocaleId & 0xFFFF) == SystemLocale::AnsiCodePage;
}

TLxCharsetInfo LxGetCharsetInfo(int LangId) {
    int CodePage = LxLangIdToCodePage(LangId);
    for (const TLxCharsetInfo& Entry : CharsetTable)
        if (Entry.CodePage == CodePage)
            return Entry;
    // Each code page the language switch can return has a row, so this only catches one added
    // there without a row here.
    return CharsetTable[0];
}

uint8_t LxLangIdToCharset(int LangId) {
    return LxGetCharsetInfo(LangId).Charset;
}

uint8_t LxCodePageToCharset(int CodePage) {
    if (CodePage == 0)
        return 0;
    for (const TLxCharsetInfo& Entry : CharsetTable)
        if (Entry.CodePage == CodePage)
            return Entry.Charset;
    return 1;
}

int LxCharsetToCodePage(uint8_t Charset) {
    for (const TLxCharsetInfo& Info : CharsetTable)
        if (Info.Charset == Charset)
            return Info.CodePage;
    return 0;
}

uint8_t LxCharsetToCode(int Charset) {
    // 135 leaves 7 and gives 204, the same as 7 itself. Remainders from 19 to 127 lie beyond the
    // table and raise, as does a negative remainder such as -1.
    int Index = Charset % 128;
    if (Index < 0 || Index >= static_cast<int>(std::size(FontCharsetCodes)))
        throw ERangeError("Invalid charset " + std::to_string(Charset));
    return FontCharsetCodes[Index];
}

TLxFontCharset LxCodeToCharset(uint8_t Code) {
    for (size_t I = 0; I < std::size(FontCharsetCodes); ++I)
        if (FontCharsetCodes[I] == Code)
            return static_cast<TLxFontCharset>(I);
    throw Exception("Invalid charset code");
}

TLxCharacterSetType LxGetCharacterSetType(int LocaleId) {
    switch (GetPrimaryFromLocale(LocaleId)) {
    case 1:
    case 13:
    case 41:
        return lxcsBiDirectional;
    case 4:
    case 17:
    case 18:
        return lxcsMultiByte;
    default:
        return lxcsSingleByte;
    }
}

bool LxIsLocaleSingleByte(int LocaleId) {
    return LxGetCharacterSetType(LocaleId) == lxcsSingleByte;
}
bool LxIsLocaleMultiByte(int LocaleId) {
    return LxGetCharacterSetType(LocaleId) == lxcsMultiByte;
}
bool LxIsLocaleBidirectional(int LocaleId) {
    return LxGetCharacterSetType(LocaleId) == lxcsBiDirectional;
}

bool IsEMUMember(int LocaleId) {
    // Membership depends on the language and sub language together and ignores the date: primary 7
    // counts with sub 1, 3 or 4 but not with 2.
    int Sub = GetSubFromLocale(LocaleId);
    switch (GetPrimaryFromLocale(LocaleId)) {
    case 7:
        return Sub == 1 || Sub == 3 || Sub == 4;
    case 9:
        return Sub == 6;
    case 10:
    case 11:
    case 16:
        return Sub == 1;
    case 12:
        return Sub == 1 || Sub == 2 || Sub == 5;
    case 19:
        return Sub == 1 || Sub == 2;
    case 22:
    case 29:
        return Sub == 2;
    default:
        return false;
    }
}

TLxEMU GetEMUPhase(int Year, int Month, int Day) {
    // Packing the date as decimal digits makes integer order equal calendar order: 15 March 2002
    // becomes 20020315, which is below 20020701 and so gives lxeEuroAndLocal. Each limit is the
    // first day of the next phase.
    int Date = Year * 10000 + Month * 100 + Day;
    if (Date < 19990101)
        return lxeLocal;
    if (Date < 20020101)
        return lxeLocalAndEuro;
    if (Date < 20020701)
        return lxeEuroAndLocal;
    return lxeEuro;
}

TLxEMU GetEMUPhase() {
    std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    localtime_r(&Now, &Tm);
    // tm counts years from 1900 and months from 0, hence the two corrections. The day is that of
    // the local time zone.
    return GetEMUPhase(Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday);
}
