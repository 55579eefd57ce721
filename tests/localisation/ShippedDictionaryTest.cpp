/*
 * Checks the translations the program ships with, both as the dictionary in the TfrmMain form
 * resource serves them and as the committed table translations.tsv holds them. The fixture opens
 * the embedded dictionary for each of its tests, which pick a language (1 Italian, 2 French) and
 * compare the answers with literal texts, with the tables of a Markdown fixture or with the rows
 * of the .tsv file. A plain test reads the rows alone and checks encoding, placeholders and
 * accelerators. The counts are exact, so adding or translating a row means changing them here too.
 */
#include "framework/Reader.h"
#include "framework/Resources.h"
#include "localisation/DictionaryFixture.h"
#include "rtl/Cp1252.h"
#include "rtl/Format.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>

namespace {

// The main window's class: the shipped dictionary lives in its form resource.
KV_DICTIONARY_HOST(TfrmMain)
KV_PUBLISHED(TfrmMain) {}

class ShippedDictionary : public kvtest::EmbeddedDictionaryTest<TfrmMain> {
protected:
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        Dict->Open();
    }

    // Leaves Language selected afterwards; a text with no translation comes back as it is.
    AnsiString In(int Language, const AnsiString& Text) {
        Dict->SetLanguage(Language);
        return TLxDictionary::Translate(Dict, Text);
    }
};

TEST_F(ShippedDictionary, HoldsThreeLanguagesAndTheirRows) {
    EXPECT_EQ(Dict->GetLanguageCount(), 3);
    EXPECT_EQ(Dict->GetLocaleCount(), 0);
    // The count is the rows stored in the form; each language keeps only the rows it translates.
    struct Case {
        int Language, Kept;
    };
    for (Case C : {Case{0, 0}, Case{1, 238}, Case{2, 209}}) {
        Dict->SetLanguage(C.Language);
        EXPECT_EQ(Dict->GetTranslationCount(), 350) << C.Language;
        // The qualified name calls the base class's version, which counts the rows kept for the
        // active language, while the call above counts all 350 stored rows. 238 and 209 are also
        // the numbers of Italian and French texts counted in the table further down.
        EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), C.Kept) << C.Language;
    }
    // Split because 'a' is a hex digit and would be read as part of the \xE7 escape.
    EXPECT_EQ(Dict->ActiveLanguageData().NativeName, "fran\xE7"
                                                     "ais");
}

TEST_F(ShippedDictionary, TextsInEachLanguage) {
    struct Case {
        const char* Native;
        const char* Italian;
        const char* French;
    };
    // The expiry date stands here twice, with and without a trailing space, and both forms must
    // give a translation that ends without one. "Clear" has no accelerator, but its translations
    // gain one.
    const Case Cases[] = {
        {"Downloading Kernel (%d bytes)", "Programmazione del Kernel (%d bytes)",
         "Programmation du Kernel (%d octets)"},
        {"ERROR: timeout", "ERRORE: tempo scaduto", "ERREUR : temps termin\xE9"},
        {"Scanning...", "Ricerca in corso...", "Scanning..."},
        // Texts of the Bluetooth window translated into Italian only stay English in French.
        {"READING SETUP...", "LETTURA SETUP...", "READING SETUP..."},
        {"Scan", "Cerca", "Scan"},
        {"&Scan", "&Cerca", "&Scan"},
        {"Finded Blue Tooth modules", "Moduli Blue Tooth trovati", "Finded Blue Tooth modules"},
        {"Source", "Sorgente", "Source"},
        {"Clear", "&Cancella", "&Effacer"},
        {"E&xit", "&Uscita", "&Quitter"},
        {"Ok", "Ok", "Ok"},
        {"OK", "OK", "OK"},
        {"Expiry Date ( DD / MM / YY ) ", "Data di Scadenza ( GG / MM / AA )",
         "Date d\x92"
         "Expiration ( JJ / MM / AA )"},
        {"Expiry Date ( DD / MM / YY )", "Data di Scadenza ( GG / MM / AA )",
         "Date d\x92"
         "Expiration ( JJ / MM / AA )"},
        {"PCMCIA", "PCMCIA", "PCMCIA"},
        {"KIT WKZ-380 BLUE", "KIT WKZ-380 BLUE", "KIT WKZ-380 BLUE"},
        {"...connect the Blue Tooth module to port ", "...connettere il modulo Blue Tooth alla porta ",
         "...connecter le module Blue Tooth \xE0 la porte "},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(In(0, C.Native), C.Native);
        EXPECT_EQ(In(1, C.Native), C.Italian);
        EXPECT_EQ(In(2, C.Native), C.French);
    }
    for (int Port = 17; Port <= 32; ++Port)
        for (int Language : {1, 2})
            EXPECT_EQ(In(Language, "COM" + std::to_string(Port)), "COM" + std::to_string(Port));
    // The translated text must still work as a format string: its %d takes 8192.
    EXPECT_EQ(Format(In(1, "Downloading Kernel (%d bytes)"), 8192), "Programmazione del Kernel (8192 bytes)");
}

// A text with its translations as a table of the windows' texts gives them; a missing translation (written
// "none" or as an empty cell) leaves the English text in that language.
struct TableText {
    AnsiString Native;
    // Filled only from tables with a "form context" column, and then both together; without them
    // the text is looked up by Translate instead of TranslateContext.
    std::optional<AnsiString> FormContext, ComponentContext;
    std::optional<AnsiString> Italian, French;
};

// The quoted texts of a cell ("a" and "b" give two); `Name` counts as a text too.
std::vector<AnsiString> QuotedTexts(const std::string& Cell, bool TakeNames = false) {
    // Group 1 matches a text in double quotes, group 2 a name in backticks. Both are consumed, so
    // a quote mark inside backticks does not start a text even when names are dropped.
    static const std::regex Quoted("\"([^\"]*)\"|`([^`]*)`");
    std::vector<AnsiString> Texts;
    for (auto It = std::sregex_iterator(Cell.begin(), Cell.end(), Quoted); It != std::sregex_iterator(); ++It)
        if ((*It)[1].matched || TakeNames)
            Texts.push_back(Utf8ToCp1252((*It)[1].matched ? (*It)[1].str() : (*It)[2].str()));
    return Texts;
}

// Reads the Markdown tables of a UTF-8 file: a header row names the columns ("English" or "native",
// "Italian", "French", optionally "form context" and "component context"); a cell may hold several texts
// ("&Program" and "Program"), paired in order with those of the translation cells.
std::vector<TableText> ReadTableTexts(const char* Path) {
    // A file that cannot be opened gives no lines and so an empty list, which the count of 83 in
    // the test catches.
    std::ifstream File(Path);
    std::vector<TableText> Texts;
    std::vector<std::string> Header, Previous;
    for (std::string Line; std::getline(File, Line);) {
        // Any other line ends the table, so its header must not apply to the next one.
        if (Line.empty() || Line[0] != '|') {
            Header.clear();
            continue;
        }
        std::vector<std::string> Cells;
        // Starts behind the leading bar and cuts at each further one, keeping the spaces; what
        // follows the last bar is dropped.
        for (size_t Start = 1, Bar; (Bar = Line.find('|', Start)) != std::string::npos; Start = Bar + 1)
            Cells.push_back(Line.substr(Start, Bar - Start));
        // The separator row shows that the row before it was the header. Until then Header is
        // empty, which is why the header row itself is remembered in Previous and then skipped
        // below.
        if (Line.starts_with("|---")) {
            Header = Previous;
            continue;
        }
        Previous = Cells;
        if (Header.empty() || Cells.size() != Header.size())
            continue;
        std::map<std::string, std::string> Column;
        for (size_t I = 0; I < Cells.size(); ++I)
            Column[std::regex_replace(Header[I], std::regex("^ +| +$"), "")] = Cells[I];
        std::vector<AnsiString> Natives =
            QuotedTexts(Column.count("English") ? Column["English"] : Column["native"]);
        if (Natives.empty() || Natives[0].empty())
            continue; // a row that names no text of its own
        // The result has one entry per native text, matched by position: surplus translations are
        // ignored, and missing or empty ones stay nullopt. The [] makes an empty cell for an
        // absent column, so that language then has no translations.
        auto Translations = [&](const char* Name) {
            std::vector<AnsiString> Found = QuotedTexts(Column[Name]);
            std::vector<std::optional<AnsiString>> Each(Natives.size());
            for (size_t I = 0; I < Found.size() && I < Each.size(); ++I)
                if (!Found[I].empty())
                    Each[I] = Found[I];
            return Each;
        };
        auto Italian = Translations("Italian");
        auto French = Translations("French");
        for (size_t I = 0; I < Natives.size(); ++I) {
            TableText Text{Natives[I], std::nullopt, std::nullopt, Italian[I], French[I]};
            if (Column.count("form context")) {
                // at(0) throws if the cell quotes no text, so each row of such a table has to name
                // its form context.
                Text.FormContext = QuotedTexts(Column["form context"]).at(0);
                std::vector<AnsiString> Component = QuotedTexts(Column["component context"], true);
                Text.ComponentContext = Component.empty() ? Natives[I] : Component[0]; // "the same text"
            }
            Texts.push_back(Text);
        }
    }
    return Texts;
}

TEST_F(ShippedDictionary, TranslatesTheWindowsTextsAsTheirTablesGiveThem) {
    std::vector<TableText> Texts =
        ReadTableTexts(KV_SOURCE_DIR "/tests/fixtures/localisation/translated-texts.md");
    // Stops here on a short list, since the loop below would pass without checking the lost rows.
    ASSERT_EQ(Texts.size(), 83u) << "every row of the fixture's tables is read";
    for (const TableText& Text : Texts)
        for (int Language : {1, 2}) {
            SCOPED_TRACE(Cp1252ToUtf8(Text.Native) + (Language == 1 ? " in Italian" : " in French"));
            Dict->SetLanguage(Language);
            const std::optional<AnsiString>& Expected = Language == 1 ? Text.Italian : Text.French;
            AnsiString Shown = Text.FormContext
                                   ? TLxDictionary::TranslateContext(Dict, Text.Native, *Text.FormContext,
                                                                     *Text.ComponentContext)
                                   : TLxDictionary::Translate(Dict, Text.Native);
            EXPECT_EQ(Cp1252ToUtf8(Shown), Cp1252ToUtf8(Expected.value_or(Text.Native)));
        }
}

// The source table as committed: what the build embeds.
std::vector<TLxSourceRow> SourceRows() {
    // Texts[0] of a row is the Italian text and Texts[1] the French one, each empty where there is
    // no translation.
    std::vector<TLxSourceRow> Rows;
    LoadTranslationTable(KV_SOURCE_DIR "/data/dictionary/translations.tsv", 3, Rows);
    return Rows;
}

// Counts the '&' marks that stand alone: "&Scan" gives 1, "A && B" gives 0, because the pair is
// skipped as a whole. A '&' at the very end counts too.
int Accelerators(const AnsiString& Text) {
    int Count = 0;
    for (size_t I = 0; I < Text.size(); ++I)
        if (Text[I] == '&') {
            if (I + 1 < Text.size() && Text[I + 1] == '&')
                ++I; // "&&" shows an ampersand
            else
                ++Count;
        }
    return Count;
}

// A multiset keeps repeats but not order: "%d of %d" gives "%d" twice, so a translation may move
// placeholders but not drop or change one. "%%" is collected like a placeholder.
std::multiset<std::string> Placeholders(const AnsiString& Text) {
    static const std::regex Directive("%[-0-9.:]*[a-zA-Z%]");
    std::multiset<std::string> Found;
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Directive); It != std::sregex_iterator();
         ++It)
        Found.insert(It->str());
    return Found;
}

TEST(ShippedDictionaryContents, EveryTextIsWindows1252WithMatchingPlaceholdersAndAccelerators) {
    std::vector<TLxSourceRow> Rows = SourceRows();
    ASSERT_EQ(Rows.size(), 350u);
    std::map<AnsiString, std::vector<AnsiString>> ByNative;
    int WithItalian = 0, WithFrench = 0, Untranslated = 0;
    for (const TLxSourceRow& Row : Rows) {
        const AnsiString& Italian = Row.Texts[0];
        const AnsiString& French = Row.Texts[1];
        WithItalian += !Italian.empty();
        WithFrench += !French.empty();
        Untranslated += Italian.empty() && French.empty();
        SCOPED_TRACE(Row.FormContext + " / " + Row.ComponentContext + " / " + Row.Native);
        for (const AnsiString* Text :
             {&Row.Native, &Row.FormContext, &Row.ComponentContext, &Italian, &French})
            for (unsigned char C : *Text) {
                // C is unsigned because a plain char may be signed, which would make bytes such as
                // 0xE9 negative and fail this test.
                EXPECT_GE(C, 0x20) << "a control character";
                for (unsigned char Undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
                    EXPECT_NE(C, Undefined) << "a byte that Windows-1252 leaves undefined";
                EXPECT_NE(C, '#') << "no text needs the escape character";
            }
        // With no French-only rows, the untranslated rows are those without Italian: 350 - 238 =
        // 112, the count expected at the end.
        EXPECT_FALSE(Italian.empty() && !French.empty()) << "French without Italian";
        EXPECT_FALSE(Row.FormContext.empty());
        EXPECT_FALSE(Row.ComponentContext.empty());
        for (const AnsiString* Text : {&Italian, &French}) {
            if (Text->empty())
                continue;
            EXPECT_EQ(Placeholders(*Text), Placeholders(Row.Native)) << *Text;
            EXPECT_LE(Accelerators(*Text), 1) << *Text;
            // A native accelerator must survive translation; a native text without one may still
            // gain one, as "Clear" does with "&Cancella".
            if (Accelerators(Row.Native) == 1) {
                EXPECT_EQ(Accelerators(*Text), 1) << *Text;
            }
        }
        if (!Italian.empty() && !French.empty()) {
            EXPECT_EQ(Accelerators(Italian), Accelerators(French));
        }
        // emplace stores the texts of the first row with this native text and leaves them alone on
        // a repeat, so later rows are compared with the first. A language is compared only where
        // both rows have a translation.
        auto [Known, Inserted] = ByNative.emplace(Row.Native, Row.Texts);
        for (size_t L = 0; !Inserted && L < 2; ++L) {
            if (!Known->second[L].empty() && !Row.Texts[L].empty()) {
                EXPECT_EQ(Known->second[L], Row.Texts[L]) << "rows of one native text disagree";
            }
        }
    }
    EXPECT_EQ(ByNative.size(), 219u);
    EXPECT_EQ(WithItalian, 238);
    EXPECT_EQ(WithFrench, 209);
    EXPECT_EQ(Untranslated, 112);
}

TEST_F(ShippedDictionary, ReadingTheFormStreamCountsTheEmbeddedLists) {
    auto* Main = new TfrmMain(nullptr);
    auto* Read = new TLxBinaryDictionary(Main);
    // Named before the read, so that the form's data finds a component of that name to fill. Read
    // is not opened here: its counts come from reading alone.
    Read->SetName("lxDict");
    TResourceStream Stream("TfrmMain", RT_RCDATA);
    ReadComponentFromStream(Stream, Main);
    EXPECT_EQ(Read->DictionaryName(), "Dictionary1");
    EXPECT_EQ(Read->Storage(), lxsEmbedded);
    EXPECT_EQ(Read->CheckLevel(), lxclNone);
    EXPECT_EQ(Read->SubLanguage(), 0);
    EXPECT_EQ(Read->GetLanguageCount(), 3);
    EXPECT_EQ(Read->GetTranslationCount(), 350);
    EXPECT_EQ(Read->GetLocaleCount(), 0);
    delete Main;
}

TEST_F(ShippedDictionary, FormRowsAreFoundWithTheirContexts) {
    Dict->SetLanguage(1);
    // The 350 rows share 219 native texts, so each is looked up with its own two contexts. A row
    // without Italian must give back its native text, not an empty one.
    for (const TLxSourceRow& Row : SourceRows()) {
        AnsiString Expected = Row.Texts[0].empty() ? Row.Native : Row.Texts[0];
        EXPECT_EQ(TLxDictionary::TranslateContext(Dict, Row.Native, Row.FormContext, Row.ComponentContext),
                  Expected)
            << Row.Native;
    }
}

} // namespace
