// The process's locale and format variables, as a dictionary's locale change copies them from its active
// locale (lxdoUpdateLocaleVariables).
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

struct TLxFormatSettings {
    int DefaultLocaleId = 0;
    int PrimaryLanguage = 0;
    int SubLanguage = 0;
    bool FarEast = false;
    AnsiString CurrencyString;
    uint8_t CurrencyFormat = 0;
    uint8_t NegativeCurrencyFormat = 0;
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    uint8_t CurrencyDecimals = 2;
    char DateSeparator = '/';
    AnsiString ShortDateFormat = "M/d/yyyy";
    AnsiString LongDateFormat = "dddd, MMMM d, yyyy";
    char TimeSeparator = ':';
    AnsiString TimeAMString = "AM";
    AnsiString TimePMString = "PM";
    AnsiString ShortTimeFormat = "h:mm AMPM";
    AnsiString LongTimeFormat = "h:mm:ss AMPM";
    std::array<AnsiString, 12> ShortMonthNames, LongMonthNames;
    std::array<AnsiString, 7> ShortDayNames, LongDayNames; // Sunday first
};

extern TLxFormatSettings LxFormatSettings;
// The locale id of the GUI thread, as the dictionary last set it.
extern int LxThreadLocale;

// "yy" widened to "yyyy" unless the format already has four-digit years.
AnsiString LxWidenYear(const AnsiString& DateFormat);
