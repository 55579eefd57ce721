// Locale comparison, date formats for era calendars, the country variants of a language, font families by
// character set and keyboard layouts by language.
#include "localisation/DictionaryFixture.h"
#include "localisation/LxCompare.h"
#include "localisation/LxFonts.h"
#include "localisation/LxKeyboard.h"
#include "localisation/LxNames.h"
#include "localisation/LxTestDictionary.h"
#include "rtl/Strings.h"

#include <gtest/gtest.h>

namespace {

// Sublanguage 1 and primary language 16, which is 1040 in decimal.
constexpr int Italian = 0x0410;

TEST(LocaleComparison, ComparesBytesOrByTheLocalesCollation) {
    struct Case {
        const char *A, *B;
        int Binary, Str, Text;
    };
    // Bytes and collation disagree where it matters: "a" is 0x61 and "B" 0x42, so "a" is greater
    // by bytes but sorts first by locale. In the same way 0xE9 is above "f" as a byte, yet e acute
    // sorts before it. "abc" and "ABC" differ for LxCompareStr and are equal for LxCompareText,
    // which ignores case.
    for (const Case& C : {Case{"ab", "abc", -1, -1, -1},
                          {"b", "abc", 1, 1, 1},
                          {"a", "B", 1, -1, -1},
                          {"abc", "ABC", 1, -1, 0},
                          {"\xE9", "f", 1, -1, -1},
                          {"same", "same", 0, 0, 0}}) {
        EXPECT_EQ(LxCompareBinary(C.A, C.B), C.Binary) << C.A << " " << C.B;
        EXPECT_EQ(LxCompareStr(C.A, C.B, Italian), C.Str) << C.A << " " << C.B;
        EXPECT_EQ(LxCompareText(C.A, C.B, Italian), C.Text) << C.A << " " << C.B;
    }
    EXPECT_EQ(LxWideCompareText(u"\u00C9t\u00E9", u"\u00E9T\u00C9", Italian), 0);
    EXPECT_EQ(LxPWideCompareStr(u"z", u"\u00E9", Italian), 1);
    EXPECT_EQ(LxWideCompareBinary(u"\u00E9", u"z"), 1);
    try {
        // A locale that cannot be sorted by throws instead of falling back to byte order. The
        // message carries the locale in decimal: 0x7777 is 30583.
        LxWideCompareStr(u"a", u"b", 0x7777);
        FAIL() << "an unknown locale sorted";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "Locale (30583) based sorting of \"a\" and \"b\" failed");
    }
    char16_t Copy[4];
    LxWStrPCopy(Copy, u"ab");
    EXPECT_EQ(std::u16string(Copy), u"ab");
    // The length is in characters, not bytes: in code page 932 0x82 0xA0 is one double-byte
    // character, so three bytes count as two.
    EXPECT_EQ(LxStrLen("\x82\xA0x", 932), 2);
}

TEST(LocaleComparison, DateFormatsFollowTheCalendar) {
    struct Case {
        const char* Format;
        int Calendar, Primary, CodePage;
        const char* Expected;
    };
    // Calendars 3 and 4 turn year letters into era years, with "yyyy" shortened to "ee". Under
    // calendar 1 the era letters are dropped for primary languages 17 and 4 but kept for 16. In
    // the third case 0x82 is a lead byte in code page 932, so the "y" after it is half of a
    // character and must stay.
    for (const Case& C : {Case{"yy/MM/dd", 3, 17, 932, "ee/MM/dd"},
                          {"gg yyyy y", 4, 17, 932, "ggg ee e"},
                          {"\x82y yy", 3, 17, 932, "\x82y ee"},
                          {"gg yyyy", 1, 17, 932, " yyyy"},
                          {"Gyy", 1, 4, 936, "yy"},
                          {"gg yyyy", 1, 16, 1252, "gg yyyy"}})
        EXPECT_EQ(TranslateDateFormat(C.Format, C.Calendar, C.Primary, C.CodePage), C.Expected) << C.Format;
}

class LocaleServices : public kvtest::GuiTest {};

TEST_F(LocaleServices, ListsTheCountryVariantsOfALanguage) {
    TLxTestDictionary Dict(nullptr);
    TLxLanguage French;
    French.PrimaryLanguage = 12;
    TStringList All;
    Dict.GetSubLanguages(French, All, false);
    EXPECT_GE(All.IndexOf("France"), 0);
    EXPECT_GE(All.IndexOf("Belgium"), 0);
    // With the last argument true the result is limited to the listed sublanguages, here the
    // single 2.
    French.SetAllSubs("2");
    TStringList Belgian;
    Dict.GetSubLanguages(French, Belgian, true);
    ASSERT_EQ(Belgian.Count(), 1);
    // The object slot holds the language id itself, not an address, so it must not be dereferenced
    // or freed. 2 * 1024 + 12 = 2060 = 0x080C.
    EXPECT_EQ(reinterpret_cast<intptr_t>(Belgian.Objects(0)), 0x080C);
}

TEST(Fonts, CharacterSetsHaveTheFamiliesThatCoverTheirLanguage) {
    const TLxFontCharsets Supported = LxGetSupportedCharsets();
    EXPECT_TRUE(Supported.Contains(lxcsAnsi));
    EXPECT_TRUE(Supported.Contains(lxcsRussian));
    EXPECT_FALSE(Supported.Contains(lxcsOEM));
    TStringList Latin, Cyrillic, Both;
    LxGetFontNamesOfCharset(0, Latin);
    LxGetFontNamesOfCharset(204, Cyrillic);
    EXPECT_GE(Latin.IndexOf("DejaVu Sans"), 0);
    EXPECT_GE(Cyrillic.IndexOf("DejaVu Sans"), 0);
    // Asking for two character sets gives the families that cover both, not either, hence the
    // check of every name against both lists.
    LxGetFontNames(TLxFontCharsets{lxcsAnsi, lxcsRussian}, Both);
    for (int I = 0; I < Both.Count(); ++I) {
        EXPECT_GE(Latin.IndexOf(Both.Strings(I)), 0) << Both.Strings(I);
        EXPECT_GE(Cyrillic.IndexOf(Both.Strings(I)), 0) << Both.Strings(I);
    }
    // Without this an empty result would pass, since the loop would check nothing. It needs DejaVu
    // Sans on the machine.
    EXPECT_GE(Both.IndexOf("DejaVu Sans"), 0);
}

TEST(Keyboard, ActivatesTheLayoutOfTheLanguageElseOfItsPrimaryLanguageAloneElseTheOneOfTheStart) {
    // Read before any change, because it is the expected answer wherever no layout matches.
    const int Start = LxGetActiveKeyboardLayout();
    LxSetInstalledKeyboardLayouts({0x0409, 0x040C, 0x0407, 0x0013});
    struct Case {
        int LangId, Active;
    };
    // French (Belgium) finds no layout of French alone: a French (France) layout is another country's.
    for (Case C : {Case{0x0407, 0x0407},
                   {0x0813, 0x0013},
                   {0x080C, Start},
                   {0x0410, Start},
                   {0x000C, Start},
                   {0x040C, 0x040C}}) {
        LxSetKeyboardLayout(C.LangId);
        EXPECT_EQ(LxGetActiveKeyboardLayout(), C.Active) << std::hex << C.LangId;
    }
    // The fixed list is held outside the test, so it is emptied here and not left for later
    // callers.
    LxSetInstalledKeyboardLayouts({});
}

} // namespace
