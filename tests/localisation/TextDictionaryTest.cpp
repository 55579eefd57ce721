// The text-file dictionary: its three tables read from files in the encoding the language file decides, or
// from the program's resources, and the errors for tables it cannot find.
#include "framework/Resources.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxTextDictionary.h"
#include "localisation/Lxutf8.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kvtest;

namespace {

// Binary mode keeps line ends and the zero bytes of UTF-16 as given on every platform. The
// temporary stream closes at the end of the statement, so the file is complete before the
// dictionary reads it.
void Write(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

// Puts the byte order mark FF FE first and a zero after each byte, so "Op" becomes FF FE 4F 00 70
// 00. This holds only for text whose bytes equal their code points, as ASCII does.
std::string Utf16Le(const std::string& Ascii) {
    std::string Bytes = "\xFF\xFE";
    for (char C : Ascii) {
        Bytes += C;
        Bytes += '\0';
    }
    return Bytes;
}

// The row number is the index SetLanguage takes: 0 native, 1 Italian, 2 French. Translation rows
// have cells for languages 1 and 2 only, because their first cell already is the native text.
const std::string Languages = "Native\tNative\t0\t\t0\tArial\t8\t2\t0\t1252\r\n"
                              "Italian\titaliano\t16\t1\t1\tArial\t8\t0\t0\t1252\r\n"
                              "French\tfrancais\t12\t1\t1\tArial\t8\t0\t0\t1252\r\n";

class TextDictionary : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // No owner is passed, so the fixture has to free the dictionary itself. It starts in the
        // native language, and a test that needs another one selects it.
        Dict = new TLxTextDictionary(nullptr);
        Dict->SetSubLanguage(0);
        Dict->SetLanguage(0);
        Dict->SetCheckLevel(lxclNone);
    }
    void TearDown() override {
        // The dictionary was made after the base class set up, so it goes before the base class
        // tears down.
        delete Dict;
        GuiTest::TearDown();
    }
    // The language file in UTF-16 with its mark: the other tables are then read as UTF-16 too.
    void UseFiles(const std::string& Translations, const std::string& Locales = "") {
        Write(Dir.Path("lang.txt"), Utf16Le(Languages));
        Write(Dir.Path("trans.txt"), Utf16Le(Translations));
        Dict->SetLanguageFileName(Dir.Path("lang.txt"));
        Dict->SetFileName(Dir.Path("trans.txt"));
        if (!Locales.empty()) {
            Write(Dir.Path("locale.txt"), Utf16Le(Locales));
            Dict->SetLocaleFileName(Dir.Path("locale.txt"));
        }
    }

    TempDir Dir;
    TLxTextDictionary* Dict = nullptr;
};

// Two counts are compared here. The call qualified with TLxCustomDictionary bypasses the override
// and counts the rows held in memory, while the plain call counts the rows of the table.
TEST_F(TextDictionary, ReadsUtf16FilesAsTheLanguageFileDecides) {
    UseFiles("Program\tForm\tcmdGo\tProgramma\tProgrammer\r\n"
             "Stop\tForm\tcmdStop\t\tArr#Lt\r\n"
             "Idle\tForm\tlbl\t\t\r\n");
    Dict->Open();
    ASSERT_EQ(Dict->GetLanguageCount(), 3);
    EXPECT_EQ(Dict->GetLanguage(2).NativeName, "francais");
    // The native language: every row, translated by itself.
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 3);
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Idle"), "Idle");

    // The dictionary is already open, so changing the language replaces the loaded rows. French
    // keeps Program and Stop; Italian, further down, keeps only Program because the Italian cell
    // of Stop is empty.
    Dict->SetLanguage(2);
    EXPECT_TRUE(Dict->HasContexts());
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Stop", "Form", "cmdStop"), "Arr\nt");
    // A row without the active and the fallback language's texts is not kept; the count is the table's.
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 2);
    EXPECT_EQ(Dict->GetTranslationCount(), 3);
    Dict->SetLanguage(1);
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Program", "Form", "cmdGo"), "Programma");
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 1);
}

TEST_F(TextDictionary, TheFirstLineDecidesWhetherRowsHaveContexts) {
    // The first row has three cells, the native text and two languages, which means no contexts.
    // The second row is then read in the same layout, so its second cell, F, counts as the Italian
    // text although the row has five cells.
    UseFiles("Open\tApri\tOuvrir\r\nClose\tF\tC\tChiudi\tFermer\r\n");
    Dict->SetLanguage(1);
    Dict->Open();
    EXPECT_FALSE(Dict->HasContexts());
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Open"), "Apri");
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Close"), "F");
}

TEST_F(TextDictionary, ALoadThatFailsPartWayKeepsAndSearchesTheRowsItRead) {
    // UTF-8 tables, as the language file's mark says; the third row cannot be decoded.
    Write(Dir.Path("lang.txt"), "\xEF\xBB\xBF" + Languages);
    // The byte C0 never occurs in valid UTF-8, so decoding fails at the third row, after two good
    // ones.
    Write(Dir.Path("trans.txt"), "Open\tForm\tcmdOpen\tApri\tOuvrir\n"
                                 "Save\tForm\tcmdSave\tSalva\tEnregistrer\n"
                                 "Close\tForm\tcmdClose\tChiudi\xC0\tFermer\n");
    Dict->SetLanguageFileName(Dir.Path("lang.txt"));
    Dict->SetFileName(Dir.Path("trans.txt"));
    Dict->SetLanguage(1);
    EXPECT_THROW(Dict->Open(), ELxUTF8);
    // The dictionary counts as closed after the failure, yet the two rows read before it stay
    // loaded and can be searched. The context setting taken from the first row survives as well.
    EXPECT_FALSE(Dict->IsOpen());
    ASSERT_TRUE(Dict->HasContexts());
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 2);
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Save", "Form", "cmdSave"), "Salva");
    // No row has this context, so the lookup falls back to the native text alone and finds Apri.
    // Close was never loaded, so the next line gets the native text back.
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Open", "Other", "cmdOther"), "Apri");
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Close", "Form", "cmdClose"), "Close");
}

TEST_F(TextDictionary, ConvertDecodesEveryTranslationCellTheContextsIncluded) {
    for (bool Convert : {true, false}) {
        for (bool Utf16 : {false, true}) {
            // The codes #T, ##, #L and #C stand for tab, number sign, line feed and carriage
            // return. Written this way they cannot be taken for the end of a cell or line, so the
            // row still splits into five cells.
            const std::string Row = "Open#T1\tForm##2\tcmd#LOpen\tApri\tOuvrir#C\r\n";
            Write(Dir.Path("lang.txt"), Utf16 ? Utf16Le(Languages) : Languages);
            Write(Dir.Path("trans.txt"), Utf16 ? Utf16Le(Row) : Row);
            Dict->SetLanguageFileName(Dir.Path("lang.txt"));
            Dict->SetFileName(Dir.Path("trans.txt"));
            // The loaded rows hold texts that are already decoded, so Convert has to be set before
            // Open fills them.
            Dict->SetConvert(Convert);
            Dict->SetLanguage(2);
            Dict->Open();
            SCOPED_TRACE(testing::Message() << "convert " << Convert << " utf16 " << Utf16);
            ASSERT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 1);
            const TLxTranslation& Read = Dict->GetTranslation(0);
            EXPECT_EQ(Read.Native, Convert ? "Open\t1" : "Open#T1");
            EXPECT_EQ(Read.FormContext, Convert ? "Form#2" : "Form##2");
            EXPECT_EQ(Read.ComponentContext, Convert ? "cmd\nOpen" : "cmd#LOpen");
            EXPECT_EQ(Read.Translation, Convert ? "Ouvrir\r" : "Ouvrir#C");
            // Closing makes the next round's Open read the rewritten files with that round's
            // Convert setting.
            Dict->Close();
        }
    }
}

TEST_F(TextDictionary, ReadsLocalesAndCompletesThem) {
    std::string Locale =
        "12\t1\t0\tFrench\tfrancais\tFrance\tFrance\t1252\t0\tEUR\t3\t8\t \t,\t2\t/\tdd/MM/yyyy\t"
        "dddd d MMMM yyyy\t:\t\t\t1\t1\t1\t0\t0\t0";
    // Appends the cells n0 to n37 to the 27 fixed ones. The last of them must land in the seventh
    // long day name, which shows that no column has shifted. The row ends there, so the optional
    // ISO language stays empty.
    for (int I = 0; I < 38; ++I)
        Locale += "\tn" + std::to_string(I);
    UseFiles("Open\tApri\tOuvrir\r\n", Locale + "\r\n");
    EXPECT_EQ(Dict->GetLocaleCount(), 1);
    TLxLocales List;
    Dict->GetLocaleDatas(List);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_EQ(List[0]->CurrencyString, "EUR");
    EXPECT_EQ(List[0]->DecimalSeparator, ',');
    EXPECT_EQ(List[0]->LongDayNames[6], "n37");
    EXPECT_EQ(List[0]->ISOLanguage, "");
}

TEST_F(TextDictionary, KeepsTheOptionalLocaleColumns) {
    std::string Locale =
        "12\t1\t0\tFrench\tfrancais\tFrance\tFrance\t1252\t0\tEUR\t3\t8\t \t,\t2\t/\tdd/MM/yyyy\t"
        "dddd d MMMM yyyy\t:\t\t\t1\t1\t1\t0\t0\t0";
    for (int I = 0; I < 38; ++I)
        Locale += "\tn" + std::to_string(I);
    // Seven optional cells follow n37, in the order of the checks below. The word yes in the sixth
    // reads as a true Flag.
    UseFiles("Open\tApri\tOuvrir\r\n", Locale + "\tFRA\tFrankreich\t1\tfr\tFR\tyes\t238\r\n");
    TLxLocales List;
    Dict->GetLocaleDatas(List);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_EQ(List[0]->AbbreviatedLanguage, "FRA");
    EXPECT_EQ(List[0]->LocalizedCountry, "Frankreich");
    EXPECT_EQ(List[0]->TimeMarkerPosition, 1);
    EXPECT_EQ(List[0]->ISOLanguage, "fr");
    EXPECT_EQ(List[0]->ISOCountry, "FR");
    EXPECT_TRUE(List[0]->Flag);
    EXPECT_EQ(List[0]->Charset, 238);
}

TEST_F(TextDictionary, AMissingTableFileIsTheReadersErrorNotAnEmptyTable) {
    UseFiles("Open\tApri\tOuvrir\r\n");
    Dict->SetLocaleFileName(Dir.Path("nolocale.txt"));
    // A missing file must surface as the reader's EInOutError, because a count of 0 would look the
    // same as having no locale table at all.
    try {
        Dict->GetLocaleCount();
        ADD_FAILURE() << "a missing locale file counted";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Message, "Could not open the file " + Dir.Path("nolocale.txt"));
    }
    Dict->SetLanguageFileName(Dir.Path("nolang.txt"));
    try {
        Dict->GetLanguageCount();
        ADD_FAILURE() << "a missing language file counted";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Message, "Could not open the file " + Dir.Path("nolang.txt"));
    }
    try {
        TLxLanguage Language;
        Dict->GetLanguageData(0, Language);
        ADD_FAILURE() << "a language read from a missing file";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Message, "Could not open the file " + Dir.Path("nolang.txt"));
    }
    // Without a locale file name there is no locale table.
    Dict->SetLocaleFileName("");
    EXPECT_EQ(Dict->GetLocaleCount(), 0);
}

TEST_F(TextDictionary, NamesTheTableItCannotFind) {
    struct Case {
        const char* Language;
        const char* Translation;
        std::string Message;
    };
    Write(Dir.Path("lang.txt"), Languages);
    const Case Cases[] = {
        {"", "t.txt", "No language file given"},
        {"missing.txt", "t.txt", "Language file \"" + Dir.Path("missing.txt") + "\" not found"},
        {"lang.txt", "", "No translation file given"},
        {"lang.txt", "gone.txt", "Translation file \"" + Dir.Path("gone.txt") + "\" not found"},
    };
    for (const Case& C : Cases) {
        // An empty name is passed on as empty, since Dir.Path would turn it into the path of the
        // directory and the "No ... file given" cases would not be reached.
        Dict->SetLanguageFileName(*C.Language ? Dir.Path(C.Language) : "");
        Dict->SetFileName(*C.Translation ? Dir.Path(C.Translation) : "");
        try {
            TLxLanguages List;
            // Both calls share one try block, so the message has to name the table at fault
            // whichever call raises it. The two translation cases need a language table that can
            // be read, which is why lang.txt is written first.
            Dict->GetLanguageDatas(List);
            Dict->LoadTranslation();
            ADD_FAILURE() << C.Message;
        } catch (const ELxError& E) {
            EXPECT_EQ(E.Message, C.Message);
        }
    }
    // Only the language file decides whether the dictionary can be opened.
    EXPECT_TRUE(Dict->CanBeOpened());
    // The check above passed although the translation name still pointed to gone.txt. Only now,
    // with the language file missing, is opening ruled out.
    Dict->SetLanguageFileName(Dir.Path("missing.txt"));
    EXPECT_FALSE(Dict->CanBeOpened());
}

TEST_F(TextDictionary, ReadsResourcesWithoutTheirBlankLines) {
    // RegisterResource gets a bare pointer and a size, so the strings are static and their bytes
    // stay valid after the test returns.
    static const std::string Language = Languages + "\r\n\r\n";
    static const std::string Rows = "Open\tApri\tOuvrir\n\n\nSave\tSalva\tEnregistrer\n";
    // This row stops after 27 cells, without the 38 names that the rows in the file tests carry,
    // and still yields a locale.
    static const std::string Locale =
        "16\t1\t0\tItalian\titaliano\tItaly\tItalia\t1252\t0\tEUR\t3\t8\t.\t,\t2\t/\td"
        "\tD\t:\t\t\t1\t1\t1\t0\t0\t0\n";
    auto Register = [](const char* Name, const std::string& Data) {
        RegisterResource(Name, "LXDICT", reinterpret_cast<const uint8_t*>(Data.data()), Data.size());
    };
    Register("LmLanguage", Language);
    Register("LmTranslation", Rows);
    Dict->SetStorage(lxsResource);
    // Without "LmLocale" there are no locales to read; counting them is the reader's error.
    TLxLocale Untouched;
    Untouched.CurrencyString = "kept";
    // With no LmLocale resource registered, the call returns without writing to its argument, so
    // the planted text survives.
    Dict->GetLocaleData(0, Untouched);
    EXPECT_EQ(Untouched.CurrencyString, "kept");
    TLxLocales None;
    Dict->GetLocaleDatas(None);
    EXPECT_TRUE(None.empty());
    // In resource storage this name only makes the count look at the table. The data comes from
    // the resource LmLocale and not from a file of that name, as the error text shows.
    Dict->SetLocaleFileName("locale.txt");
    try {
        Dict->GetLocaleCount();
        ADD_FAILURE() << "a missing locale resource counted";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Message, "Could not open the resource LmLocale");
    }
    Dict->SetLocaleFileName("");
    Register("LmLocale", Locale);
    Dict->SetLanguage(2);
    Dict->Open();
    EXPECT_EQ(Dict->GetLanguageCount(), 3);
    EXPECT_EQ(Dict->GetTranslationCount(), 2);
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Save"), "Enregistrer");
    // Without a locale file name no locale is counted, yet the locale resource is still read.
    EXPECT_EQ(Dict->GetLocaleCount(), 0);
    TLxLocales List;
    Dict->GetLocaleDatas(List);
    EXPECT_EQ(List.size(), 1u);
}

} // namespace
