// The locale record: a locale's names, currency, number, date and time conventions.
#pragma once

#include "localisation/LxCharsets.h"
#include "rtl/Object.h"

#include <array>

class TLxDictionary;

class TLxLocale : public TObject {
public:
    virtual void Assign(const TLxLocale& Other);
    virtual TLxLocale* Copy() const;
    // Fills empty names and a missing code page from the operating system, then the character set.
    virtual void Init();
    virtual AnsiString GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const;

    int PrimaryLanguage = 0;
    int SubLanguage = 0;
    int SortId = 0;
    AnsiString ISOLanguage, ISOCountry;
    int CodePage = 0;
    bool Flag = false; // false for the operating system's locales
    uint8_t Charset = 0;
    AnsiString EnglishLanguage, EnglishCountry, NativeLanguage, NativeCountry, AbbreviatedLanguage,
        LocalizedCountry;
    AnsiString CurrencyString;
    uint8_t CurrencyFormat = 0, NegativeCurrencyFormat = 0, CurrencyDecimals = 0;
    char ThousandSeparator = '\0', DecimalSeparator = '\0', DateSeparator = '\0';
    AnsiString ShortDateFormat, LongDateFormat;
    char TimeSeparator = '\0';
    AnsiString AmString, PmString;
    bool LeadingZero = false;
    uint8_t TimeFormat = 0, TimeMarkerPosition = 0, MeasurementSystem = 0, CalendarType = 0,
            OptionalCalendar = 0, FirstDayOfWeek = 0, FirstWeekOfYear = 0;
    std::array<AnsiString, 12> ShortMonthNames, LongMonthNames;
    std::array<AnsiString, 7> ShortDayNames, LongDayNames; // Monday first

    int GetLangId() const;
    void SetLangId(int LangId);
    int GetLocale() const;
    void SetLocale(int LocaleId);
    TLxCharacterSetType GetCharsetType() const;
    TLxEMU GetEMU() const;
    // The euro sign (byte 128) where the euro rule and the locale's phase call for it, else CurrencyString.
    AnsiString GetEMUCurrencyString() const;
};

// Fills Locale from the operating system's data for the id; false (the record untouched but for a code page
// of 0) when the system does not know the locale.
bool GetSystemLocaleData(int LocaleId, TLxLocale& Locale);
