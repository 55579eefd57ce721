// Pseudo-translations for trying out a form before its translations exist: every character covered, the
// shortest text, or a text changed as a code page's real translations would change it (case, diacritics,
// length, braces, double-byte or right-to-left letters).
#pragma once

#include "framework/EnumInfo.h"
#include "framework/Set.h"
#include "rtl/Object.h"

#include <array>

class TLxLanguage;

KV_ENUM(TLxTestType, lxttCover, lxttMinimum, lxttCodePage)
KV_ENUM(TLxSinglebyteTestOption, lxstExpand, lxstEnclose, lxstAlternateCase, lxstUpperCase, lxstDiacritic)
using TLxSinglebyteTestOptions = TSet<TLxSinglebyteTestOption>;

class TLxTest : public TObject {
public:
    TLxTest() = default;
    // Copy makes the same test anew.
    TLxTest(const TLxTest&) : TObject() {}
    TLxTest& operator=(const TLxTest&) = delete;

    virtual int GetPrimary() const { return 9; }
    virtual int GetSub() const { return 0; }
    virtual int GetTestCode() const { return 0; }
    virtual AnsiString GetName() const { return {}; }
    virtual int GetCodePage() const { return 0; }
    virtual void SetCodePage(int) {}
    virtual bool GetPureASCII() const { return true; }
    virtual TLxTest* Copy() const { return new TLxTest(*this); }
    virtual AnsiString Translate(const AnsiString& Text) const { return Text; }

    // The test as a language: its name, language ids and the test option (pure ASCII when it keeps to it).
    static void ToLanguage(const TLxTest& Test, TLxLanguage& Language);
    // The settings of a test as text, "01001_X200;100;70;50;30;20;1252" for the default single-byte test.
    static AnsiString TestToStr(const TLxTest& Test);
};

// Every character replaced by one.
class TLxCoverTest : public TLxTest {
public:
    explicit TLxCoverTest(char ReplaceChar = '.') : ReplaceChar(ReplaceChar) {}
    int GetTestCode() const override { return 1; }
    AnsiString GetName() const override { return "Test (Cover)"; }
    TLxTest* Copy() const override { return new TLxCoverTest(*this); }
    AnsiString Translate(const AnsiString& Text) const override;

    char ReplaceChar;
};

// The reduction text, else the text's first character (its second after a leading "&").
class TLxMinimumTest : public TLxTest {
public:
    explicit TLxMinimumTest(const AnsiString& Reduction = {}) : Reduction(Reduction) {}
    int GetTestCode() const override { return 2; }
    AnsiString GetName() const override { return "Test (Minimum)"; }
    TLxTest* Copy() const override { return new TLxMinimumTest(*this); }
    AnsiString Translate(const AnsiString& Text) const override;

    AnsiString Reduction;
};

class TLxCodePageTest : public TLxTest {
public:
    explicit TLxCodePageTest(int CodePage) : FCodePage(CodePage) {}
    int GetCodePage() const override { return FCodePage; }
    void SetCodePage(int Value) override { FCodePage = Value; }

protected:
    int FCodePage;
};

class TLxSinglebyteTest : public TLxCodePageTest {
public:
    TLxSinglebyteTest(int CodePage, TLxSinglebyteTestOptions Options)
        : TLxCodePageTest(CodePage), Options(Options) {}
    int GetPrimary() const override { return Options.Contains(lxstDiacritic) ? 11 : 9; }
    int GetTestCode() const override { return 3; }
    AnsiString GetName() const override { return "Test (Singlebyte)"; }
    bool GetPureASCII() const override { return !Options.Contains(lxstDiacritic); }
    TLxTest* Copy() const override { return new TLxSinglebyteTest(*this); }
    AnsiString Translate(const AnsiString& Text) const override;

    TLxSinglebyteTestOptions Options;
    // Growth in percent for lengths up to 5, 10, 20, 30, 50 and beyond.
    std::array<int, 6> Percentages{200, 100, 70, 50, 30, 20};
    char ExpandChar = '_';
    char LastChar = 'X';
};

class TLxMultibyteTest : public TLxCodePageTest {
public:
    TLxMultibyteTest(int CodePage, bool UseDoubleByteChars)
        : TLxCodePageTest(CodePage), UseDoubleByteChars(UseDoubleByteChars) {}
    int GetPrimary() const override;
    int GetSub() const override;
    int GetTestCode() const override { return 4; }
    AnsiString GetName() const override;
    bool GetPureASCII() const override { return !UseDoubleByteChars; }
    TLxTest* Copy() const override { return new TLxMultibyteTest(*this); }
    AnsiString Translate(const AnsiString& Text) const override;

    bool UseDoubleByteChars;
};

class TLxBidirectionalTest : public TLxCodePageTest {
public:
    using TLxCodePageTest::TLxCodePageTest;
    int GetTestCode() const override { return 5; }
    AnsiString GetName() const override { return "Test (Bidirectional)"; }
    bool GetPureASCII() const override { return false; }
    TLxTest* Copy() const override { return new TLxBidirectionalTest(*this); }
    AnsiString Translate(const AnsiString& Text) const override;
};
