/*
 * Converts between a locale record's separate id parts and combined locale ids, and fills records
 * from the operating system. GetSystemLocaleData replaces a whole record and then runs Init, while
 * Init alone respects values already present. Display names and the currency string are worked out
 * on request from the stored fields.
 */
#include "localisation/LxLocale.h"

#include "localisation/LxNames.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"

TLxLocale* TLxLocale::Copy() const {
    auto* Result = new TLxLocale;
    Result->Assign(*this);
    return Result;
}

void TLxLocale::Init() {
    if (PrimaryLanguage != 0) {
        TLxLocaleFields Data;
        // The data goes into a local copy first, so that names already in the record survive.
        if (SystemLocale::Query(GetLocale(), Data)) {
            if (EnglishLanguage.empty())
                EnglishLanguage = Data.EnglishLanguage;
            if (NativeLanguage.empty())
                NativeLanguage = Data.NativeLanguage;
            if (EnglishCountry.empty())
                EnglishCountry = Data.EnglishCountry;
            if (NativeCountry.empty())
                NativeCountry = Data.NativeCountry;
        }
        if (CodePage == 0)
            CodePage = LxLangIdToCodePage(GetLangId());
        if (CodePage == 0)
            CodePage = 1252;
    }
    // Derived from the language id rather than from the code page, and skipped when a character
    // set is already present.
    if (Charset == 0)
        Charset = LxLangIdToCharset(GetLangId());
}

AnsiString TLxLocale::GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const {
    bool Native = Kind == lxdnNative;
    // SubLanguage comes before PrimaryLanguage here. Both are plain integers, so swapping them
    // would still compile.
    return ComposeLocaleName(Native ? NativeLanguage : EnglishLanguage,
                             Native ? NativeCountry : EnglishCountry, CodePage, SubLanguage, PrimaryLanguage,
                             Kind == lxdnTranslated, Dictionary);
}

int TLxLocale::GetLangId() const {
    return LxMakeLangId(PrimaryLanguage, SubLanguage);
}

void TLxLocale::SetLangId(int LangId) {
    PrimaryLanguage = GetPrimaryFromLocale(LangId);
    SubLanguage = GetSubFromLocale(LangId);
}

int TLxLocale::GetLocale() const {
    return LxMakeLcId(GetLangId(), SortId);
}

void TLxLocale::SetLocale(int LocaleId) {
    SetLangId(LocaleId);
}

TLxCharacterSetType TLxLocale::GetCharsetType() const {
    return LxGetCharacterSetType(GetLocale());
}

TLxEMU TLxLocale::GetEMU() const {
    return IsEMUMember(GetLocale()) ? GetEMUPhase() : lxeNone;
}

AnsiString TLxLocale::GetEMUCurrencyString() const {
    if (lxEuroRule != lxeIgnore) {
        TLxEMU Phase = GetEMU();
        // The lxeLocalAndEuro phase counts under the lxeBusiness rule alone; the two later phases
        // count under every rule but lxeIgnore.
        if ((Phase == lxeLocalAndEuro && lxEuroRule == lxeBusiness) || Phase == lxeEuroAndLocal ||
            Phase == lxeEuro)
            return AnsiString(1, '\x80');
    }
    return CurrencyString;
}

bool GetSystemLocaleData(int LocaleId, TLxLocale& Locale) {
    TLxLocaleFields Data;
    if (!SystemLocale::Query(LocaleId, Data)) {
        Locale.CodePage = 0;
        return false;
    }
    // Overwrites every field of the record, so the ids, code page and character set must be
    // assigned after it.
    static_cast<TLxLocaleFields&>(Locale) = Data;
    Locale.SetLangId(LocaleId);
    Locale.SortId = GetSortIdFromLocale(LocaleId);
    Locale.CodePage = LxLangIdToCodePage(LocaleId & 0xFFFF);
    Locale.Charset = LxCodePageToCharset(Locale.CodePage);
    Locale.Flag = false;
    // Supplies 1252 if the code page is still 0 and the primary language is not.
    Locale.Init();
    return true;
}
