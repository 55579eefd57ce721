// The pseudo-translation generators and the test dictionary that applies them in its language 1.
#include "localisation/DictionaryFixture.h"
#include "localisation/LxLanguage.h"
#include "localisation/LxTestDictionary.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// The share added by expansion falls with length: "OK" grows by four characters ("___X"), 60
// letters by twelve. Braces count towards that growth, so "OK" with lxstEnclose also ends at six
// characters, "{OK_X}". Alternating case goes by position and counts the space, which is why the c
// after "\xE8 " becomes a capital.
TEST(PseudoTranslation, GeneratorsChangeTextsAsTheirSettingsSay) {
    struct Case {
        const char* Name;
        std::shared_ptr<TLxTest> Test;
        std::string Text, Expected;
    };
    // make_shared cannot deduce a braced list as an argument; the typed parameter lets the rows
    // write their options in braces.
    auto Single = [](int CodePage, TLxSinglebyteTestOptions Options) {
        return std::make_shared<TLxSinglebyteTest>(CodePage, Options);
    };
    // Expected texts are bytes in the generator's own code page. A hex escape takes every hex
    // digit that follows, so the literal for 1255 is split before its "1".
    const Case Cases[] = {
        {"cover", std::make_shared<TLxCoverTest>('#'), "Open", "####"},
        {"minimum", std::make_shared<TLxMinimumTest>(), "&Open", "O"},
        {"minimum lone &", std::make_shared<TLxMinimumTest>(), "&", "&"},
        {"minimum empty", std::make_shared<TLxMinimumTest>("x"), "", ""},
        {"minimum reduction", std::make_shared<TLxMinimumTest>("x"), "Open", "x"},
        {"defaults", Single(1252, {lxstEnclose, lxstUpperCase}), "Cancel", "{CANCEL}"},
        {"expand", Single(1252, {lxstExpand}), "OK", "OK___X"},
        {"expand enclosed", Single(1252, {lxstExpand, lxstEnclose}), "OK", "{OK_X}"},
        {"expand long", Single(1252, {lxstExpand}), std::string(60, 'a'),
         std::string(60, 'a') + std::string(11, '_') + "X"},
        {"alternate case", Single(1252, {lxstAlternateCase}), "\xE8 cancel", "\xC8 CaNcEl"},
        {"upper case in code page", Single(1251, {lxstUpperCase}), "\xE6", "\xC6"},
        {"diacritics 1252", Single(1252, {lxstDiacritic}), "Yes Au", "\x9F\xEAs \xC4\xFC"},
        {"diacritics 1250", Single(1250, {lxstDiacritic}), "ay", "\xE4\xFD"},
        {"letters 1251 always", Single(1251, {}), "Az", "\xC0\xF9"},
        {"letters 1253 always", Single(1253, {}), "a", "\xE1"},
        {"multibyte 936", std::make_shared<TLxMultibyteTest>(936, true), "A1 ", "\xA3\xC1\xA3\xB1\xA1\xA1"},
        {"multibyte 932", std::make_shared<TLxMultibyteTest>(932, true), "Aa!0 ",
         "\x82\x60\x82\x81\x81\x49\x82\x4F "},
        {"multibyte 950", std::make_shared<TLxMultibyteTest>(950, true), "Aa0 ~",
         "\xA2\xCF\xA2\xE9\xA2\xAF\xA1\x40\xA1\x5C"},
        {"multibyte off", std::make_shared<TLxMultibyteTest>(932, false), "Aa", "Aa"},
        {"bidirectional 1255", std::make_shared<TLxBidirectionalTest>(1255), "aZ1",
         "\xE0\xF9"
         "1"},
        {"bidirectional 1256", std::make_shared<TLxBidirectionalTest>(1256), "aA", "\xC1\xC1"},
        {"bidirectional other", std::make_shared<TLxBidirectionalTest>(1252), "aA", "aA"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.Test->Translate(C.Text), C.Expected) << C.Name;
}

// TestToStr packs a generator's settings into one string, such as code page and switch in "950;1",
// so comparing two such strings compares the settings written there.
TEST(PseudoTranslation, TestsDescribeThemselves) {
    TLxSinglebyteTest Single(1252, {lxstEnclose, lxstUpperCase});
    EXPECT_EQ(TLxTest::TestToStr(Single), "01001_X200;100;70;50;30;20;1252");
    TLxMultibyteTest Multi(950, true);
    EXPECT_EQ(TLxTest::TestToStr(Multi), "950;1");
    EXPECT_EQ(TLxTest::TestToStr(TLxCoverTest('*')), "*");

    TLxLanguage Language;
    TLxTest::ToLanguage(Multi, Language);
    EXPECT_EQ(Language.EnglishName, "Test (Traditional Chinese)");
    EXPECT_EQ(Language.PrimaryLanguage, 4);
    EXPECT_EQ(Language.DefaultSub, 3);
    EXPECT_EQ(Language.Options, 1 << lxloTest);
    // Language still holds the Chinese data from the call above, so 11 shows that ToLanguage
    // overwrites the primary language.
    TLxTest::ToLanguage(TLxSinglebyteTest(1252, {lxstDiacritic}), Language);
    EXPECT_EQ(Language.PrimaryLanguage, 11);

    std::unique_ptr<TLxTest> Copy(Single.Copy());
    EXPECT_EQ(TLxTest::TestToStr(*Copy), TLxTest::TestToStr(Single));
}

class TestDictionary : public GuiTest {};

TEST_F(TestDictionary, TranslatesOnlyInItsTestLanguage) {
    // Set before the dictionary is built, so the machine's own locale has no say in the default
    // test language, 11, read below.
    ScopedUserLocale English("en_US.UTF-8");
    TLxTestDictionary Dict(nullptr);
    Dict.SetSubLanguage(0);
    Dict.SetLanguage(0);
    Dict.SetCheckLevel(lxclNone);
    Dict.Open();
    EXPECT_EQ(Dict.GetTestPrimary(), 11);
    EXPECT_EQ(TLxDictionary::Translate(&Dict, "Cancel"), "Cancel");
    Dict.SetLanguage(1);
    EXPECT_EQ(TLxDictionary::Translate(&Dict, "Cancel"), "{CANCEL}");
    EXPECT_EQ(TLxDictionary::TranslateContext(&Dict, "Open", "Form", "cmd"), "{OPEN}");
    // A lone dash comes back without braces, although language 1 is active and the generator
    // encloses the other texts.
    EXPECT_EQ(TLxDictionary::Translate(&Dict, "-"), "-");
    Dict.SetLanguage(2);
    EXPECT_EQ(TLxDictionary::Translate(&Dict, "Cancel"), "Cancel");
}

TEST_F(TestDictionary, NamesItsLanguagesAfterTheTestLanguage) {
    TLxTestDictionary Dict(nullptr);
    Dict.SetTestPrimary(16);
    TLxLanguage Language;
    // Languages 1 and 2 are both named after primary language 16; language 0 does not follow it
    // and has primary language 0.
    Dict.GetLanguageData(1, Language);
    EXPECT_EQ(Language.EnglishName, "Italian (Translated)");
    Dict.GetLanguageData(2, Language);
    EXPECT_EQ(Language.EnglishName, "Italian (Native)");
    Dict.GetLanguageData(0, Language);
    EXPECT_EQ(Language.PrimaryLanguage, 0);
    EXPECT_TRUE(Language.HasOption(lxloPureASCII));
}

TEST_F(TestDictionary, MakesItsGeneratorFromItsSettingsOnce) {
    TLxTestDictionary Dict(nullptr);
    Dict.SetTestPrimary(9);
    Dict.SetSingleByteOptions({lxstExpand});
    Dict.SetExpandChar('.');
    Dict.SetLastChar('!');
    Dict.Init();
    EXPECT_EQ(Dict.Test()->Translate("OK"), "OK...!");
    // The first Init made the generator with '!'. Changing a setting and calling Init again keeps
    // that generator, so settings must be made before the first Init.
    Dict.SetLastChar('?');
    Dict.Init();
    EXPECT_EQ(Dict.Test()->Translate("OK"), "OK...!");

    TLxTestDictionary Japanese(nullptr);
    // Primary language 17 alone selects the generator and its code page 932; no code page is set
    // here.
    Japanese.SetTestPrimary(17);
    Japanese.Init();
    EXPECT_EQ(Japanese.Test()->GetTestCode(), 4);
    EXPECT_EQ(Japanese.Test()->GetCodePage(), 932);
}

} // namespace
