#include "localisation/LxLocale.h"

#include "localisation/LxNames.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"

void TLxLocale::Assign(const TLxLocale& O) {
    PrimaryLanguage = O.PrimaryLanguage;
    SubLanguage = O.SubLanguage;
    SortId = O.SortId;
    ISOLanguage = O.ISOLanguage;
    ISOCountry = O.ISOCountry;
    CodePage = O.CodePage;
    Flag = O.Flag;
    Charset = O.Charset;
    EnglishLanguage = O.EnglishLanguage;
    EnglishCountry = O.EnglishCountry;
    NativeLanguage = O.NativeLanguage;
    NativeCountry = O.NativeCountry;
    AbbreviatedLanguage = O.AbbreviatedLanguage;
    LocalizedCountry = O.LocalizedCountry;
    CurrencyString = O.CurrencyString;
    CurrencyFormat = O.CurrencyFormat;
    NegativeCurrencyFormat = O.NegativeCurrencyFormat;
    CurrencyDecimals = O.CurrencyDecimals;
    ThousandSeparator = O.ThousandSeparator;
    DecimalSeparator = O.DecimalSeparator;
    DateSeparator = O.DateSeparator;
    ShortDateFormat = O.ShortDateFormat;
    LongDateFormat = O.LongDateFormat;
    TimeSeparator = O.TimeSeparator;
    AmString = O.AmString;
    PmString = O.PmString;
    LeadingZero = O.LeadingZero;
    TimeFormat = O.TimeFormat;
    TimeMarkerPosition = O.TimeMarkerPosition;
    MeasurementSystem = O.MeasurementSystem;
    CalendarType = O.CalendarType;
    OptionalCalendar = O.OptionalCalendar;
    FirstDayOfWeek = O.FirstDayOfWeek;
    FirstWeekOfYear = O.FirstWeekOfYear;
    ShortMonthNames = O.ShortMonthNames;
    LongMonthNames = O.LongMonthNames;
    ShortDayNames = O.ShortDayNames;
    LongDayNames = O.LongDayNames;
}

TLxLocale* TLxLocale::Copy() const {
    auto* Result = new TLxLocale;
    Result->Assign(*this);
    return Result;
}

void TLxLocale::Init() {
    if (PrimaryLanguage != 0) {
        TSystemLocaleData Data;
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
    if (Charset == 0)
        Charset = LxLangIdToCharset(GetLangId());
}

AnsiString TLxLocale::GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const {
    bool Native = Kind == lxdnNative;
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
        if ((Phase == lxeLocalAndEuro && lxEuroRule == lxeBusiness) || Phase == lxeEuroAndLocal ||
            Phase == lxeEuro)
            return AnsiString(1, '\x80');
    }
    return CurrencyString;
}

bool GetSystemLocaleData(int LocaleId, TLxLocale& Locale) {
    TSystemLocaleData Data;
    if (!SystemLocale::Query(LocaleId, Data)) {
        Locale.CodePage = 0;
        return false;
    }
    Locale.SetLangId(LocaleId);
    Locale.SortId = GetSortIdFromLocale(LocaleId);
    Locale.ISOLanguage = Data.Iso.Language;
    Locale.ISOCountry = Data.Iso.Country;
    Locale.CodePage = LxLangIdToCodePage(LocaleId & 0xFFFF);
    Locale.Charset = LxCodePageToCharset(Locale.CodePage);
    Locale.Flag = false;
    Locale.EnglishLanguage = Data.EnglishLanguage;
    Locale.EnglishCountry = Data.EnglishCountry;
    Locale.NativeLanguage = Data.NativeLanguage;
    Locale.NativeCountry = Data.NativeCountry;
    Locale.AbbreviatedLanguage = Data.AbbreviatedLanguage;
    Locale.LocalizedCountry = Data.EnglishCountry;
    Locale.MeasurementSystem = static_cast<uint8_t>(Data.Measurement);
    Locale.CurrencyString = Data.Currency;
    Locale.CurrencyFormat = static_cast<uint8_t>(Data.CurrencyFormat);
    Locale.NegativeCurrencyFormat = static_cast<uint8_t>(Data.NegativeCurrencyFormat);
    Locale.CurrencyDecimals = static_cast<uint8_t>(Data.CurrencyDecimals);
    Locale.ThousandSeparator = Data.ThousandSeparator;
    Locale.DecimalSeparator = Data.DecimalSeparator;
    Locale.DateSeparator = Data.DateSeparator;
    Locale.ShortDateFormat = Data.ShortDateFormat;
    Locale.LongDateFormat = Data.LongDateFormat;
    Locale.TimeSeparator = Data.TimeSeparator;
    Locale.AmString = Data.AmString;
    Locale.PmString = Data.PmString;
    Locale.LeadingZero = Data.LeadingZero;
    Locale.TimeFormat = static_cast<uint8_t>(Data.TimeFormat);
    Locale.TimeMarkerPosition = static_cast<uint8_t>(Data.TimeMarkerPosition);
    Locale.CalendarType = static_cast<uint8_t>(Data.CalendarType);
    Locale.OptionalCalendar = static_cast<uint8_t>(Data.OptionalCalendar);
    Locale.FirstDayOfWeek = static_cast<uint8_t>(Data.FirstDayOfWeek);
    Locale.FirstWeekOfYear = static_cast<uint8_t>(Data.FirstWeekOfYear);
    Locale.ShortMonthNames = Data.ShortMonthNames;
    Locale.LongMonthNames = Data.LongMonthNames;
    Locale.ShortDayNames = Data.ShortDayNames;
    Locale.LongDayNames = Data.LongDayNames;
    Locale.Init();
    return true;
}
