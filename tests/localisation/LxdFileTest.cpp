// The LXD file reader against files of every version, byte order, character set and context code, and
// against truncated and lying files.
#include "framework/Resources.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxdBuilder.h"
#include "localisation/Lxdictfil.h"
#include "localisation/tool/DictDump.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kvtest;

namespace {

// The file takes ownership of the stream, so callers have just the one object to hold. Errors
// raised while opening pass through to the caller.
std::unique_ptr<TLxDictFile> OpenBytes(const std::string& Bytes) {
    auto File = std::make_unique<TLxDictFile>();
    File->Open(std::make_unique<TStringStream>(Bytes));
    return File;
}

struct Shape {
    int Version;
    bool BigEndian, Unicode;
    int Context;
};

// Labels a failed combination, for example "v3 big unicode context 1".
std::string Name(const Shape& S) {
    return "v" + std::to_string(S.Version) + (S.BigEndian ? " big" : " little") +
           (S.Unicode ? " unicode" : " codepage") + " context " + std::to_string(S.Context);
}

TEST(LxdFile, ReadsEveryVersionByteOrderCharacterSetAndContextCode) {
    // Covers 3 * 2 * 2 * 5 = 60 files, each built afresh from the same description.
    for (int Version : {1, 2, 3})
        for (bool Big : {false, true})
            for (bool Unicode : {false, true})
                for (int Context : {0, 1, 2, 3, 4}) {
                    const Shape S{Version, Big, Unicode, Context};
                    LxdFile F = ThreeLanguageLxd();
                    F.Version = Version, F.BigEndian = Big, F.Unicode = Unicode, F.Context = Context;
                    auto File = OpenBytes(F.Bytes());
                    SCOPED_TRACE(Name(S));
                    EXPECT_EQ(File->GetVersion(), Version);
                    EXPECT_EQ(File->GetByteOrder(), Big ? lxboBigEndian : lxboLittleEndian);
                    EXPECT_EQ(File->GetCharacterSet(), Unicode ? lxcsUnicode : lxcsCodePage);
                    // For code 4 the builder writes no form or component, and the reader has to
                    // agree, or the rows would be read out of step.
                    EXPECT_EQ(File->GetContextCode(), Context) << "a code beyond 3 as it stands";
                    ASSERT_EQ(File->GetLanguageCount(), 3);
                    ASSERT_EQ(File->GetTranslationCount(), 2);

                    const TLxLanguage& Russian = File->GetLanguage(2, false);
                    EXPECT_EQ(Russian.PrimaryLanguage, 25);
                    EXPECT_EQ(Russian.CodePage, 1251);
                    // The expected bytes are the same for both character sets: text stored as
                    // UTF-16 is converted to the record's code page, and code page text already
                    // has that form.
                    EXPECT_EQ(Russian.NativeName, "\xF0\xF3\xF1\xF1\xEA\xE8\xE9"); // in code page 1251
                    EXPECT_EQ(Russian.ISOLanguage, Version >= 2 ? "ru" : "");
                    EXPECT_EQ(Russian.FontSize, 9);
                    EXPECT_EQ(Russian.GetOptionsAsInt(), 2);

                    const TLxLocale& Italy = File->GetLocale(0);
                    EXPECT_EQ(Italy.NativeCountry, "Italia");
                    EXPECT_EQ(Italy.CurrencyString, "\x80");
                    EXPECT_EQ(Italy.DecimalSeparator, ',');
                    EXPECT_EQ(Italy.LongDayNames[6], "day7");

                    // Rows are read one after another from here, and each GetTranslation moves on
                    // to the next, so the two calls below see the first and the second row.
                    File->GoTranslationSection();
                    TLxTranslation Row;
                    // Column 1 is the wanted text and column 2 the fallback, followed by their
                    // code pages. The first row has Italian text, so the fallback is not used.
                    EXPECT_EQ(File->GetTranslation(Row, 1, 2, 1252, 1251), lxtsActive);
                    EXPECT_EQ(Row.Translation, "Programma");
                    EXPECT_EQ(Row.FormContext, Context == 1 || Context == 3 ? "TfrmMain" : "");
                    EXPECT_EQ(Row.ComponentContext, Context == 1 || Context == 2 ? "cmdProgramAbort" : "");
                    // The fallback text keeps its own language's code page.
                    EXPECT_EQ(File->GetTranslation(Row, 1, 2, 1252, 1251), lxtsFallback);
                    EXPECT_EQ(Row.Translation, "\xCE\xF2\xEC\xE5\xED\xE0");

                    // Starts non-empty so that version 1, which has no information section, shows
                    // that GetInfo clears the text and does not leave it alone.
                    AnsiString Description = "kept", Owner;
                    TStringList Users;
                    TLxDateTimeFields Date;
                    File->GetInfo(Description, Owner, &Users, &Date);
                    EXPECT_EQ(Description, Version >= 2 ? "Workshop texts" : "");
                    EXPECT_EQ(Users.Count(), Version >= 2 ? 2 : 0);
                    EXPECT_EQ(Date.Year, Version >= 3 ? 2024 : 0);
                }
}

TEST(LxdFile, ByteOrderHelpersReverseWordsDoubleWordsAndEveryWideCharacter) {
    EXPECT_EQ(ChangeWordByteOrder(0x1234), 0x3412);
    EXPECT_EQ(ChangeDWordByteOrder(0x12345678u), 0x78563412u);
    // These helpers change their argument in place. The low byte 0xFF moves to the top, which
    // would show up as a negative number if a signed type crept in.
    uint16_t Word = 0x00FF;
    uint32_t DWord = 0x000000FFu;
    LxChangeWordByteOrder(Word);
    LxChangeDWordByteOrder(DWord);
    EXPECT_EQ(Word, 0xFF00);
    EXPECT_EQ(DWord, 0xFF000000u);
    std::u16string Text = u"A\u0440";
    LxChangeStringByteOrder(Text);
    // U+0041 becomes U+4100 and U+0440 becomes U+4004: the bytes are swapped within each
    // character, and the order of the characters stays.
    EXPECT_EQ(Text, std::u16string(u"\u4100\u4004"));
}

TEST(LxdFile, ReadsOneColumnOfEachRowAsEightBitOrWideText) {
    for (bool Big : {false, true})
        for (bool Unicode : {false, true})
            for (int Context : {0, 1, 2, 3}) {
                LxdFile F = ThreeLanguageLxd();
                F.BigEndian = Big, F.Unicode = Unicode, F.Context = Context;
                SCOPED_TRACE(Name({3, Big, Unicode, Context}));
                auto File = OpenBytes(F.Bytes());
                File->GoTranslationSection();
                // The first argument is the wanted column and the second the fallback, so 2, 1
                // gives the Russian text although the Italian one is there as well.
                EXPECT_EQ(File->GetAnsiString(2, 1, 1251), "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0");
                // The Italian text is empty: the fallback column's text, and the rows follow one another.
                EXPECT_EQ(File->GetWideString(1, 2, 1251), u"\u041E\u0442\u043C\u0435\u043D\u0430");

                File->GoTranslationSection();
                // Taking just the native text still passes over the rest of the row, so the key
                // read next belongs to the second row.
                EXPECT_EQ(File->GetWideNative(), u"Program");
                std::u16string Native, Form, Component;
                File->GetWideKey(Native, Form, Component);
                EXPECT_EQ(Native, u"Cancel");
                EXPECT_EQ(Form, Context == 1 || Context == 3 ? u"TfrmMain" : u"");
                EXPECT_EQ(Component, Context == 1 || Context == 2 ? u"cmdCancel" : u"");

                File->GoTranslationSection();
                // Column 0 is the native text itself.
                EXPECT_EQ(File->GetAnsiString(0, 1, 1252), "Program");
                EXPECT_EQ(File->GetAnsiNative(), "Cancel");
            }
}

TEST(LxdFile, RowKeysOfATranslationAreReadWithCodePageZeroAndKeyReadersPassTheTextsOver) {
    LxdFile F = ThreeLanguageLxd();
    // UTF-8 for e acute, a letter that code page 1251 lacks. Converting the key with the file's
    // code page would lose it, while code page 0 gives 0xE9.
    F.Rows.front().Native = "Caf\xC3\xA9";
    auto File = OpenBytes(F.Bytes());
    File->CodePage = 1251; // as OpenFile sets it when the first language writes Cyrillic
    File->GoTranslationSection();
    TLxTranslation Row;
    File->GetTranslation(Row, 1, 2, 1252, 1251);
    EXPECT_EQ(Row.Native, "Caf\xE9");
    EXPECT_EQ(Row.FormContext, "TfrmMain");

    // GetTranslation has used up the first row, so the section has to be started again.
    File->GoTranslationSection();
    AnsiString Native, Form, Component;
    File->GetAnsiKey(Native, Form, Component);
    EXPECT_EQ(Component, "cmdProgramAbort");
    // The second call finds "Cancel" because the first one also passed over the row's two texts;
    // otherwise it would take "Programma" for a native text.
    File->GetAnsiKey(Native, Form, Component);
    EXPECT_EQ(Native, "Cancel");
    EXPECT_EQ(Component, "cmdCancel");
}

TEST(LxdFile, GivesEachFieldOfTheInformationSection) {
    struct Case {
        const char* Name;
        int Version;
        bool Info;
        const char* Description;
        int Users;
    };
    // The last case asks for an information section, but the builder writes none below version 2,
    // so its results match those of a file without one.
    for (Case C : {Case{"version 3", 3, true, "Workshop texts", 2},
                   {"version 2", 2, true, "Workshop texts", 2},
                   {"no section", 3, false, "", 0},
                   {"version 1", 1, true, "", 0}}) {
        LxdFile F = ThreeLanguageLxd();
        F.Version = C.Version, F.Info = C.Info, F.Unicode = C.Version > 1;
        auto File = OpenBytes(F.Bytes());
        // The getters are called one after another on the same open file, so each must find the
        // section by itself and not depend on where the last one stopped.
        EXPECT_EQ(File->GetDescription(), C.Description) << C.Name;
        EXPECT_EQ(File->GetOwner(), C.Users != 0 ? "Service" : "") << C.Name;
        TStringList Users;
        EXPECT_EQ(File->GetUsers(&Users), C.Users) << C.Name;
        EXPECT_EQ(Users.CommaText(), C.Users != 0 ? "Anna,Luc" : "") << C.Name;
        // A null list is allowed and gives the count alone.
        EXPECT_EQ(File->GetUsers(nullptr), C.Users) << C.Name;
    }
}

TEST(LxdFile, VersionOneTakesTheCharacterSetFromByteSevenAndHasNoInformation) {
    LxdFile F = ThreeLanguageLxd();
    F.Version = 1, F.Unicode = false;
    std::string Bytes = F.Bytes();
    Bytes[5] = 0; // would mean UTF-16 in later versions
    auto File = OpenBytes(Bytes);
    EXPECT_EQ(File->GetCharacterSet(), lxcsCodePage);
    EXPECT_FALSE(File->HasInfo());
    EXPECT_EQ(File->GetLanguage(1, false).EnglishName, "Italian");
}

TEST(LxdFile, SkipsWhatAVersionThreeRecordCarriesBeyondItsFields) {
    LxdFile F = ThreeLanguageLxd();
    // Reaching the third language passes two earlier records, so a reader that ignored the block
    // length would be 8 bytes off and misread the name.
    F.ExtraRecordBytes = 4;
    auto File = OpenBytes(F.Bytes());
    EXPECT_EQ(File->GetLanguage(2, false).EnglishName, "Russian");
    EXPECT_EQ(File->GetLocale(0).LongMonthNames[11], "month12");
}

TEST(LxdFile, AFileWithoutLocalesOrRowsReads) {
    LxdFile F = ThreeLanguageLxd();
    F.Locales.clear();
    F.Rows.clear();
    TempDir Dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(Dir.Path("empty.lxd"), std::ios::binary) << F.Bytes();
    const std::string Json = LxdFileToJson(Dir.Path("empty.lxd"));
    EXPECT_NE(Json.find("\"locales\": [], \"rows\": []"), std::string::npos) << Json;
}

TEST(LxdFile, RefusesBadHeadersAndSectionOffsets) {
    struct Case {
        const char* Name;
        size_t At;
        char Byte;
        const char* Message;
    };
    // The positions follow the header layout: each offset comes right after its two-byte count, at
    // 12, 18 and 24.
    for (Case C : {Case{"signature", 0, 'X', "The stream is not a valid LXD stream"},
                   {"language offset", 14, 0, "Invalid language offset"},
                   {"translation offset", 20, 0, "Invalid translation offset"},
                   {"locale offset", 26, 0, "Invalid locale offset"}}) {
        std::string Bytes = ThreeLanguageLxd().Bytes();
        // Offsets are below 65536 here: zeroing their low word zeroes them.
        Bytes[C.At] = C.Byte;
        if (C.At != 0)
            Bytes[C.At + 1] = 0;
        try {
            // A bad signature is refused on opening. A bad offset is noticed when its section is
            // first used, which is why each remaining case makes its own call.
            auto File = OpenBytes(Bytes);
            if (C.At == 14)
                File->GetLanguage(0);
            if (C.At == 20)
                File->GoTranslationSection();
            if (C.At == 26)
                File->GetLocale(0);
            // Unlike FAIL this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << C.Name << " accepted";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message, C.Message) << C.Name;
        }
    }
    // An empty section does not excuse a missing offset.
    LxdFile Empty = ThreeLanguageLxd();
    // The count is now 0, but the builder still writes a real row offset, which the next step
    // clears.
    Empty.Rows.clear();
    std::string Bytes = Empty.Bytes();
    Bytes[20] = Bytes[21] = 0;
    try {
        OpenBytes(Bytes)->GoTranslationSection();
        ADD_FAILURE() << "no offset for an empty translation section accepted";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "Invalid translation offset");
    }
}

// Reads everything the way kv-dict does.
void ReadAll(const std::string& Bytes) {
    TempDir Dir;
    std::ofstream(Dir.Path("d.lxd"), std::ios::binary) << Bytes;
    LxdFileToJson(Dir.Path("d.lxd"));
}

TEST(LxdFile, EveryTruncationEndsInAReadError) {
    // The information section comes last and the reader goes through to its final byte, so even
    // the longest prefix falls short. Trailing bytes that are not read would make this test fail.
    const std::string Bytes = ThreeLanguageLxd().Bytes();
    for (size_t Length = 0; Length < Bytes.size(); ++Length)
        EXPECT_THROW(ReadAll(Bytes.substr(0, Length)), EReadError) << Length;
}

TEST(LxdFile, LyingCountsLengthsAndOffsetsAreRefusedBeforeReading) {
    const std::string Good = ThreeLanguageLxd().Bytes();
    struct Case {
        const char* Name;
        size_t At;
        std::string Bytes;
    };
    // Comes to 56, the length word of the first language's sublanguage list. Each ISO code takes 4
    // bytes because the file is version 3 and UTF-16; a change to the header or to the order of
    // the language fields moves this position.
    const size_t FirstString = 42 + 2 + 2 + 4 + 2 + 4; // block, primary, ISO, sub, ISO of language 0
    // Lengths and counts become 65535, far more than the file holds. The offsets are 0x7FFFFFFF
    // and 0x7FFFFFF0 in little-endian order, so close to the signed 32-bit limit that adding a
    // record's size could overflow.
    for (const Case& C : {Case{"string length", FirstString, "\xFF\xFF"},
                          {"language count", 12, "\xFF\xFF"},
                          {"row count", 18, "\xFF\xFF"},
                          {"info offset", 32, "\xFF\xFF\xFF\x7F"},
                          {"language offset", 14, "\xF0\xFF\xFF\x7F"}}) {
        std::string Bytes = Good;
        Bytes.replace(C.At, C.Bytes.size(), C.Bytes);
        EXPECT_THROW(ReadAll(Bytes), EReadError) << C.Name;
    }
}

} // namespace

namespace {

// The binary dictionary over an LXD file, and over the same bytes linked in as its resource.
class LxdStorage : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Created once the base fixture is up and deleted before that one is taken down; keep this
        // order when adding to either method.
        Dict = new TLxBinaryDictionary(nullptr);
        Dict->SetSubLanguage(0);
        Dict->SetLanguage(0);
        Dict->SetCheckLevel(lxclNone);
    }
    void TearDown() override {
        delete Dict;
        GuiTest::TearDown();
    }
    // Callers set the storage and file name first. The dictionary is opened with language 0 and
    // switched to Italian while open, so the switch has to load the texts.
    void CheckTranslations() {
        Dict->Open();
        EXPECT_EQ(Dict->GetLanguageCount(), 3);
        EXPECT_EQ(Dict->GetLocaleCount(), 1);
        EXPECT_EQ(Dict->GetLanguage(1).NativeName, "italiano");
        Dict->SetLanguage(1);
        EXPECT_TRUE(Dict->HasContexts());
        EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Program", "TfrmMain", "cmdProgramAbort"),
                  "Programma");
        // Without an Italian text and without a fallback language the row is not kept; the count is the
        // file's.
        EXPECT_EQ(Dict->GetTranslationCount(), 2);
        // The qualified call bypasses the override and counts the rows held in memory, 1, where
        // the plain call gives the file's 2.
        EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 1);
        TLxLocales Locales;
        Dict->GetLocaleDatas(Locales);
        // An assertion and not an expectation, since the next line indexes the list.
        ASSERT_EQ(Locales.size(), 1u);
        EXPECT_EQ(Locales[0]->NativeCountry, "Italia");
    }

    TLxBinaryDictionary* Dict = nullptr;
};

TEST_F(LxdStorage, ReadsAnLxdFile) {
    TempDir Dir;
    std::ofstream(Dir.Path("Kestrovane.lxd"), std::ios::binary) << ThreeLanguageLxd().Bytes();
    Dict->SetFileName(Dir.Path("Kestrovane.lxd"));
    CheckTranslations();
}

TEST_F(LxdStorage, AFileCutShortKeepsAndSearchesTheRowsReadBeforeTheCut) {
    LxdFile F = ThreeLanguageLxd();
    F.Info = false; // the rows end the file
    const std::string Bytes = F.Bytes();
    TempDir Dir;
    // The last text is six letters, 12 bytes in UTF-16. Losing 4 bytes cuts it after four letters,
    // so the second row is incomplete while the first is whole.
    std::ofstream(Dir.Path("cut.lxd"), std::ios::binary) << Bytes.substr(0, Bytes.size() - 4);
    Dict->SetFileName(Dir.Path("cut.lxd"));
    // Italian is chosen before opening, so the rows are read within Open and the error surfaces
    // there.
    Dict->SetLanguage(1);
    EXPECT_THROW(Dict->Open(), EReadError);
    ASSERT_TRUE(Dict->HasContexts());
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 1);
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Program", "TfrmMain", "cmdProgramAbort"), "Programma");
    // The row that was cut is not kept, so the lookup gives the native text back.
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Cancel", "TfrmMain", "cmdCancel"), "Cancel");
}

TEST_F(LxdStorage, ReadsTheLinkedResource) {
    // Static because the registration receives a pointer and a size and is not undone here, so the
    // bytes must last beyond this test.
    static const std::string Bytes = [] {
        LxdFile F = ThreeLanguageLxd();
        // The file test above uses little-endian data, so the same checks here also cover the
        // other byte order through the dictionary.
        F.BigEndian = true;
        return F.Bytes();
    }();
    RegisterResource("LmDictionary", "LXDICT", reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    Dict->SetStorage(lxsResource);
    // Reading from a resource still needs a file name, as the next test shows, although no such
    // file is created here.
    Dict->SetFileName("Kestrovane.lxd");
    CheckTranslations();
}

TEST_F(LxdStorage, NeedsAFileName) {
    Dict->SetStorage(lxsResource);
    try {
        TLxLanguages List;
        Dict->GetLanguageDatas(List);
        FAIL() << "read without a file name";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "No FileName property set");
    }
    // With file storage the missing name is no error: the language count is simply 0.
    Dict->SetStorage(lxsFile);
    EXPECT_EQ(Dict->GetLanguageCount(), 0);
}

} // namespace
