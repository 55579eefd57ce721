// LXD dictionary files for tests, written field by field in either byte order and character set, with the
// texts given in UTF-8 and stored as UTF-16 or in their record's code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct LxdLanguage {
    int Primary = 0, Sub = 0;
    std::string Iso, IsoCountry, Subs, IsoCountries;
    int CodePage = 1252, Options = 0;
    std::string English, Native, Font = "Arial";
    int FontSize = 8;
};

struct LxdLocale {
    int Primary = 16, Sub = 1, CodePage = 1252;
    std::string EnglishLanguage = "Italian", EnglishCountry = "Italy", NativeLanguage = "italiano",
                NativeCountry = "Italia", Currency = "€", ShortDate = "dd/MM/yyyy",
                LongDate = "dddd d MMMM yyyy";
    char Thousand = '.', Decimal = ',', DateSeparator = '/', TimeSeparator = ':';
};

struct LxdRow {
    std::string Native, Form, Component;
    std::vector<std::string> Texts; // one per language after the native one
};

struct LxdFile {
    int Version = 3;
    bool BigEndian = false;
    bool Unicode = true;
    int Context = 1;
    bool Info = true;
    // Bytes a version-3 record block carries after its fields.
    int ExtraRecordBytes = 0;
    std::vector<LxdLanguage> Languages;
    std::vector<LxdLocale> Locales;
    std::vector<LxdRow> Rows;
    std::string Description = "Workshop texts", Owner = "Service";
    std::vector<std::string> Users = {"Anna", "Luc"};

    std::string Bytes() const;
};

// English (1252), Italian (1252) and Russian (1251), one Italian locale, two rows.
LxdFile ThreeLanguageLxd();

} // namespace kvtest
