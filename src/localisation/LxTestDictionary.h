// A dictionary without stored translations: its language 1 gives every text as a pseudo-translation made on
// the fly by a test generator, so that a form can be tried in a language before it is translated. Languages:
// 0 the native one, 1 the test language "(Translated)", 2 the same language "(Native)", texts unchanged.
#pragma once

#include "localisation/LxDictionary.h"
#include "localisation/LxTests.h"

class TLxTestDictionary : public TLxDictionary {
    KV_CLASS(TLxTestDictionary, TLxDictionary)
public:
    explicit TLxTestDictionary(TComponent* AOwner) : TLxDictionary(AOwner) {}

    TLxTestType TestType() const { return FTestType; }
    void SetTestType(TLxTestType Value) { FTestType = Value; }
    // A primary language id; 0 takes the user's locale (English becomes Finnish, a language with accents).
    int TestPrimary() const { return FTestPrimary; }
    void SetTestPrimary(int Value) { FTestPrimary = Value; }
    char ReplaceChar() const { return FReplaceChar; }
    void SetReplaceChar(char Value) { FReplaceChar = Value; }
    const AnsiString& ReductionChar() const { return FReductionChar; }
    void SetReductionChar(const AnsiString& Value) { FReductionChar = Value; }
    TLxSinglebyteTestOptions SingleByteOptions() const { return FSingleByteOptions; }
    void SetSingleByteOptions(TLxSinglebyteTestOptions Value) { FSingleByteOptions = Value; }
    bool UseDoubleByteChars() const { return FUseDoubleByteChars; }
    void SetUseDoubleByteChars(bool Value) { FUseDoubleByteChars = Value; }
    int From1To5() const { return FPercentages[0]; }
    void SetFrom1To5(int Value) { FPercentages[0] = Value; }
    int From6To10() const { return FPercentages[1]; }
    void SetFrom6To10(int Value) { FPercentages[1] = Value; }
    int From11To20() const { return FPercentages[2]; }
    void SetFrom11To20(int Value) { FPercentages[2] = Value; }
    int From21To30() const { return FPercentages[3]; }
    void SetFrom21To30(int Value) { FPercentages[3] = Value; }
    int From31To50() const { return FPercentages[4]; }
    void SetFrom31To50(int Value) { FPercentages[4] = Value; }
    int Over50() const { return FPercentages[5]; }
    void SetOver50(int Value) { FPercentages[5] = Value; }
    char ExpandChar() const { return FExpandChar; }
    void SetExpandChar(char Value) { FExpandChar = Value; }
    char LastChar() const { return FLastChar; }
    void SetLastChar(char Value) { FLastChar = Value; }

    // Makes the generator once from the settings; later changes of the settings do not reach it.
    void Init();
    int GetTestPrimary() const;
    int GetTestLangId() const;
    int GetTestCodePage() const;
    const TLxTest* Test() const { return FTest.get(); }

    void Loaded() override;
    int GetLanguageCount() const override { return 3; }
    void GetLanguageData(int Index, TLxLanguage& Language) const override;
    int GetLocaleCount() const override { return 0; }
    void GetLocaleData(int, TLxLocale&) const override {}
    bool TranslateString(const AnsiString& Native, AnsiString& Translation) const override;
    bool TranslateContextString(const AnsiString& Native, const AnsiString& FormContext,
                                const AnsiString& ComponentContext, AnsiString& Translation) const override;

private:
    TLxTestType FTestType = lxttCodePage;
    int FTestPrimary = 0;
    char FReplaceChar = '.';
    AnsiString FReductionChar;
    TLxSinglebyteTestOptions FSingleByteOptions{lxstEnclose, lxstUpperCase};
    bool FUseDoubleByteChars = true;
    std::array<int, 6> FPercentages{200, 100, 70, 50, 30, 20};
    char FExpandChar = '_';
    char FLastChar = 'X';
    // Made on the first translation; translations are const lookups.
    mutable std::unique_ptr<TLxTest> FTest;
    void MakeTest() const;
};
