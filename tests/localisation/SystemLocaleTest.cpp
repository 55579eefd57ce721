/*
 * Checks how POSIX locale settings become Windows locale ids, and how such an id becomes a filled
 * TLxLocale. The tests set environment variables, ask SystemLocale for ids, then read back locale
 * data, date pictures and code page support. Results depend on the locales installed on the
 * machine: Italian, Belgian French and US English must be there, and Turkish must not.
 */
#include "localisation/SystemLocale.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxLocale.h"
#include "localisation/Lxi18n.h"

#include <gtest/gtest.h>

namespace {

using kvtest::ScopedEnv;

// LC_ALL beats LC_MESSAGES, which beats LANG: in the third row de_DE wins over fr_BE and it_IT and
// gives 0x0407. An id holds the primary language in its low ten bits and the sublanguage above
// them, so 0x080C is language 12, sublanguage 2.
TEST(SystemLocale, UserLocaleComesFromTheFirstSetVariable) {
    struct Case {
        std::optional<std::string> All, Messages, Lang;
        int Expected;
    };
    const Case Cases[] = {
        {std::nullopt, std::nullopt, "it_IT.UTF-8", 0x0410},
        {std::nullopt, "fr_BE.UTF-8", "it_IT.UTF-8", 0x080C},
        {"de_DE.UTF-8@euro", "fr_BE.UTF-8", "it_IT.UTF-8", 0x0407},
        {"", std::nullopt, "fr_CA", 0x0C0C}, // an empty variable counts as unset
        {std::nullopt, std::nullopt, "C.UTF-8", 0x0409},
        {std::nullopt, std::nullopt, "it_SM", 0x0410}, // an unknown country of a known language
        {std::nullopt, std::nullopt, "sr_RS@latin", 0x081A},
    };
    for (const Case& C : Cases) {
        ScopedEnv All("LC_ALL", C.All), Messages("LC_MESSAGES", C.Messages), Lang("LANG", C.Lang);
        EXPECT_EQ(SystemLocale::UserDefaultLocaleId(), C.Expected) << C.Lang.value_or("");
    }
    // The system default passes over LC_ALL: with fr_FR there, the answer is still Italian, taken
    // from LANG.
    ScopedEnv All("LC_ALL", "fr_FR"), Lang("LANG", "it_IT");
    EXPECT_EQ(SystemLocale::SystemDefaultLocaleId(), 0x0410);
}

TEST(SystemLocale, LocaleExtensionAndMeasurementOfTheUserLocale) {
    kvtest::ScopedUserLocale Italian("it_IT.UTF-8");
    EXPECT_EQ(GetLocaleExt(), "_it_IT");
    EXPECT_EQ(GetMeasurementSystem(), lxmsMetric);
    kvtest::ScopedUserLocale Usa("en_US.UTF-8");
    EXPECT_EQ(GetMeasurementSystem(), lxmsUS);
}

TEST(SystemLocale, ItalianLocaleDataFromGlibc) {
    TLxLocale L;
    ASSERT_TRUE(GetSystemLocaleData(0x0410, L));
    EXPECT_EQ(L.PrimaryLanguage, 16);
    EXPECT_EQ(L.SubLanguage, 1);
    EXPECT_EQ(L.CodePage, 1252);
    EXPECT_EQ(L.EnglishLanguage, "Italian");
    EXPECT_EQ(L.EnglishCountry, "Italy");
    EXPECT_EQ(L.NativeLanguage, "italiano");
    // The strings are in the locale's own code page, 1252, where byte 80 hex is the euro sign and
    // EC hex is the accented i of the Monday name.
    EXPECT_EQ(L.CurrencyString, "\x80");
    EXPECT_EQ(L.DecimalSeparator, ',');
    EXPECT_EQ(L.ThousandSeparator, '.');
    EXPECT_EQ(L.DateSeparator, '/');
    EXPECT_EQ(L.ShortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(L.TimeFormat, 1);
    EXPECT_TRUE(L.LeadingZero);
    EXPECT_EQ(L.TimeSeparator, ':');
    EXPECT_EQ(L.FirstDayOfWeek, 0);  // Monday
    EXPECT_EQ(L.FirstWeekOfYear, 2); // the first week with four days
    EXPECT_EQ(L.LongDayNames[0], "luned\xEC");
    EXPECT_EQ(L.LongDayNames[6], "domenica");
    EXPECT_EQ(L.LongMonthNames[0], "gennaio");
    EXPECT_EQ(L.MeasurementSystem, 0);
}

TEST(SystemLocale, UnitedStatesLocaleUsesTwelveHoursAndUsUnits) {
    TLxLocale L;
    ASSERT_TRUE(GetSystemLocaleData(0x0409, L));
    EXPECT_EQ(L.ShortDateFormat, "MM/dd/yyyy");
    EXPECT_EQ(L.TimeFormat, 0);
    EXPECT_EQ(L.AmString, "AM");
    EXPECT_EQ(L.MeasurementSystem, 1);
    EXPECT_EQ(L.FirstDayOfWeek, 6); // Sunday
    EXPECT_EQ(L.CurrencyFormat, 0); // $1
}

TEST(SystemLocale, UnknownOrUninstalledLocalesGiveNoData) {
    TLxLocale L;
    // A stale value is planted so that the failed call below has to reset it to 0.
    L.CodePage = 1252;
    EXPECT_FALSE(GetSystemLocaleData(0x7777, L));
    EXPECT_EQ(L.CodePage, 0);
    EXPECT_FALSE(GetSystemLocaleData(0x041F, L)); // Turkish is not among the test locales
    std::vector<int> Ids = SystemLocale::SupportedLocaleIds();
    EXPECT_NE(std::find(Ids.begin(), Ids.end(), 0x080C), Ids.end());
    EXPECT_EQ(std::find(Ids.begin(), Ids.end(), 0x041F), Ids.end());
}

TEST(SystemLocale, PicturesFromStrftimePatterns) {
    struct Case {
        const char* Pattern;
        const char* Picture;
    };
    // Month and minute swap case: %m becomes MM and %M becomes mm. Letters of literal text are
    // quoted one by one, so "de " gives 'd''e' and a bare space.
    for (Case C : {Case{"%d/%m/%Y", "dd/MM/yyyy"},
                   {"%-d.%-m.%y", "d.M.yy"},
                   {"%A %e %B %Y", "dddd d MMMM yyyy"},
                   {"%Y年%m月", "yyyy年MM月"},
                   {"%I:%M %p", "hh:mm tt"},
                   {"de %Y", "'d''e' yyyy"}})
        EXPECT_EQ(SystemLocale::PictureFromStrftime(C.Pattern), C.Picture) << C.Pattern;
}

TEST(SystemLocale, CodePagesThatIconvConverts) {
    EXPECT_TRUE(SystemLocale::IsCodePageSupported(0));
    EXPECT_TRUE(SystemLocale::IsCodePageSupported(1251));
    EXPECT_TRUE(SystemLocale::IsCodePageSupported(932));
    EXPECT_FALSE(SystemLocale::IsCodePageSupported(12345));
}

} // namespace
