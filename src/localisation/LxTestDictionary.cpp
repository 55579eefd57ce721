/*
 * Offers three languages without any stored text and turns native strings into test strings for
 * language 1. The published settings choose a generator, which MakeTest builds once and keeps in
 * FTest. Loaded triggers that at run time; otherwise the first translation into language 1 or a
 * call of Init does, so the settings must be in place by then.
 */
#include "localisation/LxTestDictionary.h"

#include "localisation/LxCharsets.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"

// The defaults given here repeat the initial values of the fields in the header; change both
// together.
KV_PUBLISHED(TLxTestDictionary) {
    KV_PROPERTY(TestType).Default(lxttCodePage);
    KV_PROPERTY(TestPrimary).Default(0);
    KV_PROPERTY(ReplaceChar).Default('.');
    KV_PROPERTY(ReductionChar);
    KV_PROPERTY(SingleByteOptions);
    KV_PROPERTY(UseDoubleByteChars).Default(true);
    KV_PROPERTY(From1To5).Default(200);
    KV_PROPERTY(From6To10).Default(100);
    KV_PROPERTY(From11To20).Default(70);
    KV_PROPERTY(From21To30).Default(50);
    KV_PROPERTY(From31To50).Default(30);
    KV_PROPERTY(Over50).Default(20);
    KV_PROPERTY(ExpandChar).Default('_');
    KV_PROPERTY(LastChar).Default('X');
}

// Only a 9 taken from the user's locale becomes 11; a 9 set explicitly in TestPrimary is returned
// as it is.
int TLxTestDictionary::GetTestPrimary() const {
    if (FTestPrimary != 0)
        return FTestPrimary;
    const int Primary = GetPrimaryFromLocale(SystemLocale::UserDefaultLocaleId());
    return Primary == 9 ? 11 : Primary;
}

int TLxTestDictionary::GetTestLangId() const {
    return LxMakeLangId(GetTestPrimary(), 0);
}

int TLxTestDictionary::GetTestCodePage() const {
    return LxLangIdToCodePage(GetTestLangId());
}

void TLxTestDictionary::Init() {
    MakeTest();
}

void TLxTestDictionary::MakeTest() const {
    if (FTest)
        return;
    switch (FTestType) {
    case lxttCover:
        FTest = std::make_unique<TLxCoverTest>(FReplaceChar);
        return;
    case lxttMinimum:
        FTest = std::make_unique<TLxMinimumTest>(FReductionChar);
        return;
    case lxttCodePage:
        break;
    }
    // Only the code page test depends on the language: its character set type picks the generator.
    switch (LxGetCharacterSetType(GetTestLangId())) {
    case lxcsSingleByte: {
        auto Single = std::make_unique<TLxSinglebyteTest>(GetTestCodePage(), FSingleByteOptions);
        Single->Percentages = FPercentages;
        Single->ExpandChar = FExpandChar;
        Single->LastChar = FLastChar;
        FTest = std::move(Single);
        return;
    }
    case lxcsMultiByte:
        FTest = std::make_unique<TLxMultibyteTest>(GetTestCodePage(), FUseDoubleByteChars);
        return;
    case lxcsBiDirectional:
        FTest = std::make_unique<TLxBidirectionalTest>(GetTestCodePage());
        return;
    }
}

void TLxTestDictionary::Loaded() {
    TLxDictionary::Loaded();
    // While designing, loading makes no generator, so settings edited before the first translation
    // still count.
    if (!Designing())
        Init();
}

void TLxTestDictionary::GetLanguageData(int Index, TLxLanguage& Language) const {
    Language.EnglishName.clear();
    Language.NativeName.clear();
    if (Index == 0) {
        Language.PrimaryLanguage = 0;
        Language.Options = 1 << lxloPureASCII;
        Language.Init();
    } else if (Index == 1 || Index == 2) {
        Language.PrimaryLanguage = GetTestPrimary();
        Language.Init();
        // The suffix follows Init so that it lands behind the name Init leaves; it is all that
        // tells languages 1 and 2 apart.
        Language.EnglishName += Index == 1 ? " (Translated)" : " (Native)";
    }
}

bool TLxTestDictionary::TranslateString(const AnsiString& Native, AnsiString& Translation) const {
    // A lone "-" is the caption of a menu separator line and would show as an ordinary item if it
    // were changed.
    if (ActiveLanguageIndex() == 1 && Native != "-") {
        MakeTest();
        Translation = FTest->Translate(Native);
    } else {
        Translation = Native;
    }
    return true;
}

bool TLxTestDictionary::TranslateContextString(const AnsiString& Native, const AnsiString&, const AnsiString&,
                                               AnsiString& Translation) const {
    return TranslateString(Native, Translation);
}
