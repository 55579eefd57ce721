/*
 * Takes an embedded dictionary with a native, an Italian and a French language through opening,
 * choosing a language or locale and closing, and checks what this changes for the whole process.
 * The fixture hands over a dictionary that has its data but is not yet open, so a test can set the
 * user's locale or a language index first and see how opening resolves it. Change events feed two
 * counters, which show whether a step had an effect. Locale variables, the application's exception
 * handler and the list of dictionaries are shared by the process, so some checks depend on what
 * the fixture already created.
 */
#include "framework/Application.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LocaleVariables.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

KV_DICTIONARY_HOST(TComponentHost)
KV_PUBLISHED(TComponentHost) {}

class DictionaryComponent : public kvtest::EmbeddedDictionaryTest<TComponentHost> {
protected:
    static void SetUpTestSuite() {
        kvtest::RegisterThreeLanguageForm("TComponentHost",
                                          {
                                              {"Idle", "Main.cpp", "Idle", "Pausa", "Pause"},
                                          });
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        // Set after the base has created the dictionary and before any test opens it, so opening
        // counts as the first change of both language and locale.
        Dict->OnLanguageChange = [this](TObject*) {
            ++LanguageChanges;
        };
        Dict->OnLocaleChange = [this](TObject*) {
            ++LocaleChanges;
        };
    }
    int LanguageChanges = 0;
    int LocaleChanges = 0;
};

TEST_F(DictionaryComponent, OpensInTheNativeLanguageWithTheNeutralLocale) {
    Dict->Open();
    EXPECT_TRUE(Dict->IsOpen());
    EXPECT_EQ(Dict->GetLanguageCount(), 3);
    EXPECT_EQ(Dict->ActiveLanguageIndex(), 0);
    EXPECT_EQ(Dict->ActiveLocale(), 0);
    // The qualified name calls the base class's own version. The native language has no
    // translations to load, hence zero.
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 0);
    EXPECT_EQ(LanguageChanges, 1);
    EXPECT_EQ(LocaleChanges, 1);
    EXPECT_EQ(Dict->GetLanguage(2).EnglishName, "French");
    try {
        Dict->GetLanguage(3);
        FAIL();
    } catch (const ERangeError& E) {
        EXPECT_EQ(E.Message, "Out of language range");
    }
    // The test data has languages but no locales, so even index 0 is out of range.
    EXPECT_THROW(Dict->GetLocale(0), ERangeError);
}

TEST_F(DictionaryComponent, LanguageIndexOutOfRangeIsRefusedWhenOpen) {
    kvtest::ScopedUserLocale Italian("it_IT.UTF-8");
    Dict->Open();
    // 3 is the first index past the three languages and -3 the first below the special values -1
    // and -2, which are accepted. A refused index leaves the language as it was.
    for (int Index : {3, -3}) {
        try {
            Dict->SetLanguage(Index);
            FAIL() << Index;
        } catch (const ERangeError& E) {
            EXPECT_EQ(E.Message, "Language index " + std::to_string(Index) + " is out of range");
        }
        EXPECT_EQ(Dict->Language(), 0);
    }
    Dict->SetLanguage(-1);
    EXPECT_EQ(Dict->ActiveLanguageIndex(), 1);
    Dict->SetLanguage(-2);
    EXPECT_EQ(Dict->ActiveLanguageIndex(), 1);
}

TEST_F(DictionaryComponent, ClosedDictionaryStoresAnyIndexAndOpeningItFailsClosed) {
    // There is no list to check against while closed, so the index is only stored. Opening then
    // finds three languages, fails and leaves the dictionary closed.
    Dict->SetLanguage(5);
    EXPECT_EQ(Dict->Language(), 5);
    EXPECT_THROW(Dict->Open(), EReadError);
    EXPECT_FALSE(Dict->IsOpen());
}

TEST_F(DictionaryComponent, SameIndexChangesNothing) {
    Dict->Open();
    Dict->SetLanguage(1);
    int Before = LanguageChanges;
    Dict->SetLanguage(1);
    EXPECT_EQ(LanguageChanges, Before);
}

TEST_F(DictionaryComponent, UserLocaleChoosesLanguageAndCountry) {
    struct Case {
        const char* Lang;
        int Language;
        int Locale;
    };
    // With no German in the dictionary, de_DE ends at Italian and its locale. fr_BE finds French
    // and keeps the user's own country: 0x080C, not the 0x040C of France.
    for (Case C : {Case{"de_DE.UTF-8", 1, 0x0410},
                   {"fr_BE.UTF-8", 2, 0x080C},
                   {"it_IT.UTF-8", 1, 0x0410},
                   {"fr_FR.UTF-8", 2, 0x040C}}) {
        kvtest::ScopedUserLocale User(C.Lang);
        // Each case opens a dictionary of its own, because -1 is resolved from the user's locale
        // set just above.
        auto* Other = new TComponentHost(nullptr);
        TLxBinaryDictionary* D = kvtest::NewEmbeddedDictionary(Other);
        D->SetLanguage(-1);
        D->Open();
        EXPECT_EQ(D->ActiveLanguageIndex(), C.Language) << C.Lang;
        EXPECT_EQ(D->ActiveLocale(), C.Locale) << C.Lang;
        delete Other;
    }
}

TEST_F(DictionaryComponent, ItalianLocaleReachesTheProcessVariables) {
    // The user's locale is American, so the Italian settings below can only come from the chosen
    // language.
    kvtest::ScopedUserLocale Usa("en_US.UTF-8");
    Dict->Open();
    Dict->SetLanguage(1);
    EXPECT_EQ(Dict->ActiveLocale(), 0x0410);
    EXPECT_EQ(LxThreadLocale, 0x0410);
    // One change from opening and one from the switch to Italian.
    EXPECT_EQ(LocaleChanges, 2);
    const TLxFormatSettings& S = LxFormatSettings;
    EXPECT_EQ(S.PrimaryLanguage, 16);
    // Byte 0x80 is the euro sign in code page 1252.
    EXPECT_EQ(S.CurrencyString, "\x80");
    EXPECT_EQ(S.DecimalSeparator, ',');
    EXPECT_EQ(S.ShortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(S.ShortTimeFormat, "hh:mm");
    EXPECT_EQ(S.LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(S.LongDayNames[0], "domenica"); // stored Sunday first
    EXPECT_EQ(S.LongDayNames[1], "luned\xEC");
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Idle"), "Pausa");

    Dict->SetLanguage(0);
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 0);
    Dict->Close();
    EXPECT_FALSE(Dict->IsOpen());
}

TEST_F(DictionaryComponent, TwelveHourLocalesGetTheMarkerInTheirTimeFormats) {
    Dict->Open();
    // The locale is set directly, with the language still native.
    Dict->SetLocale(0x0409);
    EXPECT_EQ(LxFormatSettings.ShortTimeFormat, "hh:mm AMPM");
    EXPECT_EQ(LxFormatSettings.TimeAMString, "AM");
}

TEST(LocaleVariables, YearsWidenToFourDigits) {
    EXPECT_EQ(LxWidenYear("dd/MM/yy"), "dd/MM/yyyy");
    EXPECT_EQ(LxWidenYear("dd/MM/yyyy"), "dd/MM/yyyy");
    // A format without a year is left as it is.
    EXPECT_EQ(LxWidenYear("dd.MM."), "dd.MM.");
}

TEST_F(DictionaryComponent, SecondDictionaryIsNumberedAndLeavesTheExceptionHandler) {
    // The handler belongs to the whole process, so it is put back at the end of the test.
    TExceptionEvent Saved = Application->OnException;
    Application->OnException = nullptr;
    auto* Extra = new TComponentHost(nullptr);
    auto* First = new TLxBinaryDictionary(Extra); // the fixture's dictionary is number 1
    EXPECT_EQ(First->DictionaryName(), "Dictionary2");
    ASSERT_TRUE(Application->OnException);
    // target gives a pointer only when the stored callable has exactly this type. It therefore
    // finds the dictionary's plain function here, but gives null for the lambda set below, which
    // shows that the second dictionary left that in place.
    auto* Handler = Application->OnException.target<void (*)(TObject*, Exception&)>();
    ASSERT_NE(Handler, nullptr);
    EXPECT_EQ(*Handler, &TLxDictionary::HandleException);
    TExceptionEvent Marker = [](TObject*, Exception&) {
    };
    Application->OnException = Marker;
    auto* Second = new TLxBinaryDictionary(Extra);
    EXPECT_EQ(Second->DictionaryName(), "Dictionary3");
    EXPECT_EQ(Application->OnException.target<void (*)(TObject*, Exception&)>(), nullptr);
    EXPECT_EQ(Dictionaries->FindDictionary("Dictionary3"), Second);
    // Names are compared with their case.
    EXPECT_EQ(Dictionaries->FindDictionary("dictionary3"), nullptr);
    // Frees both dictionaries it owns, so only the fixture's is left in the list.
    delete Extra;
    EXPECT_EQ(Dictionaries->GetCount(), 1);
    Application->OnException = Saved;
}

} // namespace
