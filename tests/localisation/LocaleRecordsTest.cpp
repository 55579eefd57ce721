/*
 * Checks language and locale records, the code page and character set tables, composed names, and
 * text and file helpers against literal expected values. The language tests build a record through
 * its constructor, call Init where derived fields are wanted, and read the result back through the
 * getters; the remaining tests call free functions directly. Nothing is shared between tests
 * except the global euro rule, which one test changes and puts back.
 */
#include "localisation/DictionaryFixture.h"
#include "localisation/LxCharsets.h"
#include "localisation/LxLanguage.h"
#include "localisation/LxLocale.h"
#include "localisation/LxNames.h"
#include "localisation/Lxcommon.h"
#include "localisation/Lxi18n.h"

#include <gtest/gtest.h>

namespace {

TEST(LxLanguage, ItalianRecordHasTheItalyLocaleAndKeepsItsCodePage) {
    TLxLanguage Italian(16, 1, 1252, "", "Italian", "italiano", "", 0, 0);
    Italian.Init();
    // A locale is the sublanguage shifted left by ten bits plus the primary language: 1 * 1024 +
    // 16 = 1040. The default sublanguage supplies the 1 here, while GetLangId stays at the bare 16
    // because the list is empty.
    EXPECT_EQ(Italian.GetLocale(), 1040);
    EXPECT_EQ(Italian.GetLangId(), 16); // no sublanguages listed
    EXPECT_EQ(Italian.GetDefaultLocale(), 1040);
    EXPECT_EQ(Italian.CodePage, 1252);
    EXPECT_EQ(Italian.Charset, 0);
    EXPECT_EQ(Italian.GetISOLocale(), "it");
}

TEST(LxLanguage, AMissingCodePageComesFromTheRecordsLocale) {
    struct Case {
        int Primary, DefaultSub;
        const char* Subs;
        int CodePage;
        uint8_t Charset;
    };
    // The third case would give 950 by its default sublanguage 1, but the list "2" takes
    // precedence and gives 936.
    for (Case C : {Case{4, 1, "", 950, 136}, // Chinese (Taiwan): Traditional
                   {4, 2, "", 936, 134},     // Chinese (PRC): Simplified
                   {4, 1, "2", 936, 134},    // the first listed sublanguage decides
                   {26, 2, "", 1250, 238},   // Serbian (Latin)
                   {26, 3, "", 1251, 204},   // Serbian (Cyrillic)
                   {16, 0, "", 1252, 0}}) {  // no default: sublanguage 1
        // Code page 0 leaves the field open, so Init has to derive both it and the character set.
        // A code page that is given, such as 1252 in the test above, is kept.
        TLxLanguage L(C.Primary, C.DefaultSub, 0, C.Subs, "Name", "Name", "", 0, 0);
        L.Init();
        EXPECT_EQ(L.CodePage, C.CodePage) << C.Primary << "/" << C.DefaultSub << " " << C.Subs;
        EXPECT_EQ(L.Charset, C.Charset) << C.Primary << "/" << C.DefaultSub << " " << C.Subs;
    }
}

TEST(LxLanguage, NativeRecordIsCompletedAsTheNativeLanguage) {
    // Primary language 0 marks the native record. Sublanguage 3, the list "1,2" and options 0 are
    // passed in so that the checks show Init replacing them.
    TLxLanguage Native(0, 3, 1252, "1,2", "", "", "", 0, 1);
    Native.Init();
    EXPECT_EQ(Native.DefaultSub, 0);
    EXPECT_EQ(Native.GetSubCount(), 0);
    EXPECT_EQ(Native.Options, 1 << lxloPureASCII);
    EXPECT_EQ(Native.EnglishName, "Native");
    EXPECT_EQ(Native.GetLocale(), 0);
}

TEST(LxLanguage, ActiveSublanguage) {
    TLxLanguage Plain(12, 1, 1252, "", "French", "", "", 0, 0);
    // Without a list 4 is accepted as it stands, and -1 goes back to the default sublanguage 1.
    Plain.SetActiveSub(4);
    EXPECT_EQ(Plain.ActiveSub, 4);
    Plain.SetActiveSub(-1);
    EXPECT_EQ(Plain.ActiveSub, 1);

    TLxLanguage Listed(12, 2, 1252, "1,2", "French", "", "", 0, 0);
    Listed.SetActiveSub(5); // not listed
    EXPECT_EQ(Listed.ActiveSub, 2);
    Listed.SetActiveSub(1);
    EXPECT_EQ(Listed.ActiveSub, 1);
    // The active sublanguage is kept apart from the record's own: GetSub still gives the default 2
    // although 1 is active.
    EXPECT_EQ(Listed.GetSub(), 2);
    EXPECT_EQ(Listed.GetLocale(), LxMakeLangId(12, 1)); // the first listed
}

TEST(LxLanguage, SublanguageAndCountryLists) {
    TLxLanguage L(7, 1, 1252, "3,0,-2,1", "German", "", "", 0, 0);
    // Zero and negative entries are dropped and the rest keep their given order, so "3,0,-2,1"
    // becomes "3,1" and not "1,3". Text that is no number is an error instead.
    EXPECT_EQ(L.GetAllSubs(), "3,1");
    EXPECT_THROW(L.SetAllSubs("1,x"), EConvertError);
    L.SetISOLocale("_de_AT");
    L.AddISOCountry("AT");
    L.AddISOCountry("CH");
    // AT is named by both the ISO locale and AddISOCountry, yet is listed once.
    EXPECT_EQ(L.GetISOAllCountries(), "AT,CH");
    EXPECT_EQ(L.GetBundleExtension(), "_de_AT");
    // Setting sublanguage 0 empties the country list along with the sublanguage list.
    L.SetSub(0);
    EXPECT_EQ(L.GetSubCount(), 0);
    EXPECT_EQ(L.GetISOCountryCount(), 0);
}

TEST(LxCharsets, CodePageOfALanguageWithoutSystemAnswer) {
    struct Case {
        int Primary, Sub, CodePage;
    };
    // Primary languages 26, 4 and 44 need the sublanguage to decide, since their variants are
    // written in different scripts; 99 ends at 1252.
    for (Case C : {Case{26, 3, 1251},
                   {26, 2, 1250},
                   {4, 1, 950},
                   {4, 2, 936},
                   {1, 1, 1256},
                   {17, 1, 932},
                   {44, 2, 1251},
                   {44, 1, 1254},
                   {16, 1, 1252},
                   {99, 1, 1252}})
        EXPECT_EQ(LxLangIdToCodePage(LxMakeLangId(C.Primary, C.Sub)), C.CodePage)
            << C.Primary << "/" << C.Sub;
}

TEST(LxCharsets, CharacterSetTables) {
    EXPECT_EQ(LxCodePageToCharset(1251), 204);
    EXPECT_EQ(LxCodePageToCharset(437), 1); // none: DEFAULT_CHARSET
    EXPECT_EQ(LxLangIdToCharset(LxMakeLangId(25, 1)), 204);
    EXPECT_EQ(LxCharsetToCode(lxcsGreek), 161);
    // An offset of 128 on the character set is taken off before the lookup, so both forms of Greek
    // give 161.
    EXPECT_EQ(LxCharsetToCode(128 + lxcsGreek), 161);
    EXPECT_EQ(LxCodeToCharset(163), lxcsVietnamese);
    // An unknown code throws here, whereas the lookup by code page above answers 1.
    EXPECT_THROW(LxCodeToCharset(42), Exception);
    EXPECT_EQ(LxGetCharacterSetType(LxMakeLangId(13, 1)), lxcsBiDirectional);
    EXPECT_EQ(LxGetCharacterSetType(LxMakeLangId(18, 1)), lxcsMultiByte);
    EXPECT_TRUE(LxIsLocaleSingleByte(1040));
}

TEST(LxLocale, EuroSignFollowsThePhaseAndTheRule) {
    TLxLocale France;
    France.SetLangId(LxMakeLangId(12, 1));
    France.CurrencyString = "F";
    TLxLocale Usa;
    Usa.SetLangId(LxMakeLangId(9, 1));
    Usa.CurrencyString = "$";
    // The rule outlives this test. The checks up to the restoring line are EXPECTs, which carry on
    // after a failure, so a failed check does not leave the rule changed.
    TLxEuro Saved = lxEuroRule;
    lxEuroRule = lxeNormal;
    // 0x80 is the euro sign in code page 1252. It replaces the locale's own "F" for a member
    // country, while a non-member keeps its string.
    EXPECT_EQ(France.GetEMUCurrencyString(), "\x80");
    EXPECT_EQ(Usa.GetEMUCurrencyString(), "$");
    lxEuroRule = lxeIgnore;
    EXPECT_EQ(France.GetEMUCurrencyString(), "F");
    lxEuroRule = Saved;

    // The dates sit on the edges of the phases: the last day of 1998 is still local, and the next
    // day starts the following phase.
    EXPECT_EQ(GetEMUPhase(1998, 12, 31), lxeLocal);
    EXPECT_EQ(GetEMUPhase(1999, 1, 1), lxeLocalAndEuro);
    EXPECT_EQ(GetEMUPhase(2002, 1, 1), lxeEuroAndLocal);
    EXPECT_EQ(GetEMUPhase(2002, 7, 1), lxeEuro);
    // German (Austria) is sublanguage 3 and German (Switzerland) is 2, so membership cannot be
    // decided by the primary language alone.
    EXPECT_TRUE(IsEMUMember(LxMakeLangId(7, 3)));
    EXPECT_FALSE(IsEMUMember(LxMakeLangId(7, 2)));
}

TEST(LxNames, ComposedLanguageAndLocaleNames) {
    // The code page selects the script name: 950 adds Traditional, while 1252 adds nothing to
    // Norwegian.
    EXPECT_EQ(ComposeLanguageName("Chinese (Taiwan)", 4, 950, false, nullptr), "Chinese , Traditional");
    EXPECT_EQ(ComposeLanguageName("Norwegian (Bokmal)", 20, 1252, false, nullptr), "Norwegian");
    EXPECT_EQ(ComposeLocaleName("Italian", "Italy", 1252, 1, 16, false, nullptr), "Italian (Italy)");
    EXPECT_EQ(ComposeLocaleName("Serbian", "Serbia", 1251, 3, 26, false, nullptr),
              "Serbian, Cyrillic (Serbia)");
    // Sublanguage 0 names no country, so "Italy" is left out although it is passed.
    EXPECT_EQ(ComposeLocaleName("Italian", "Italy", 1252, 0, 16, false, nullptr), "Italian");
}

TEST(LxConversions, CodePagesThroughTheTableAndIconv) {
    // The euro is byte 0x80 but U+20AC, so merely widening bytes to 16 bits would fail here.
    const AnsiString Cp1252 = "caf\xE9 \x80";
    EXPECT_EQ(LxStrToWStr(Cp1252, 1252), u"caf\u00E9 \u20AC");
    EXPECT_EQ(LxWStrToStr(u"caf\u00E9 \u20AC", 0), Cp1252);
    EXPECT_EQ(LxStrToWStr("\xCF\xF0\xE8", 1251), u"\u041F\u0440\u0438");
    EXPECT_EQ(LxWStrToStr(u"\u041F\u0440\u0438", 1251), "\xCF\xF0\xE8");
    EXPECT_EQ(LxStrToWStr("abc", 12345), u""); // a code page iconv does not know
    EXPECT_EQ(LxStrToWStr("", 1251), u"");
}

TEST(LxConversions, TemporaryFilesAreUniqueAndFileAgesZeroForFolders) {
    AnsiString A = LxGetTempFileName("lxtest"), B = LxGetTempFileName("lxtest");
    ASSERT_FALSE(A.empty());
    EXPECT_NE(A, B);
    // LxGetTempFileName leaves a file on disk, which is why its age can be read and why both files
    // are removed at the end.
    EXPECT_GT(LmFileAge(A, true), 0);
    EXPECT_GT(LmFileDateTime(A, false), 40000.0); // after 2009
    // A folder and a missing file both give 0, so callers cannot tell them apart by age.
    EXPECT_EQ(LmFileAge("/tmp", true), 0);
    EXPECT_EQ(LmFileAge(A + ".missing", true), 0);
    std::remove(A.c_str());
    std::remove(B.c_str());
}

} // namespace
