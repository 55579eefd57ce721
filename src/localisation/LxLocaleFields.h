// The data of one locale: names, currency, number, date and time conventions, as the locale records keep it
// and the operating system's locale data fills it.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

// The fields of a locale record, copied as a whole by Assign.
struct TLxLocaleFields {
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
};
