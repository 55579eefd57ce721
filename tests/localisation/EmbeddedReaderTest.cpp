/*
 * Builds form streams in memory with the framework's writer and checks how the embedded
 * dictionary's lists are found, skipped, loaded and refused. Form lays out a host form with one
 * dictionary child. Load finds that dictionary's Translations list and returns the rows kept for
 * an active and a fallback language. Reading uses up a stream, so a test that needs two readers
 * builds the same stream twice. The last test goes through a dictionary component and a registered
 * form resource that ends in the middle of a row.
 */
#include "framework/FilerExceptions.h"
#include "framework/Writer.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxReader.h"
#include "rtl/Stream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form stream whose one child, the dictionary, carries the properties Body writes; Before writes children
// that come first.
std::unique_ptr<TMemoryStream> Form(const std::function<void(TWriter&)>& Body,
                                    const std::function<void(TWriter&)>& Before = nullptr,
                                    const char* DictionaryName = "lxDict") {
    auto Stream = std::make_unique<TMemoryStream>();
    TWriter W(*Stream);
    W.WriteSignature();
    W.WriteStr("THost");
    W.WriteStr("Host");
    W.WriteStr("Caption");
    W.WriteString("A form");
    // Ends the form's own properties. Whatever is written from here to the form's last end mark is
    // a child object, so Before has to run after this line.
    W.WriteListEnd();
    if (Before)
        Before(W);
    W.WriteStr("TLxBinaryDictionary");
    W.WriteStr(DictionaryName);
    Body(W);
    // Three end marks in a row: the first closes the dictionary's properties, the second its empty
    // list of children, the third the form's list of children.
    W.WriteListEnd();
    W.WriteListEnd();
    W.WriteListEnd();
    // Writing left the position at the end, and the reader has to start at the signature.
    Stream->SetPosition(0);
    return Stream;
}

// A row is a nested list without a count of its cells. The end mark alone closes it, so the reader
// must know from the context code and the number of languages what each string is.
void Row(TWriter& W, std::initializer_list<const char*> Strings) {
    W.WriteListBegin();
    for (const char* S : Strings)
        W.WriteString(S);
    W.WriteListEnd();
}

// Active and Fallback are language indexes with the native language as 0. In the row "Idle",
// "Pausa", "Pause", index 1 gives "Pausa". FindPropertyData must come before the load because it
// moves the reader to the start of the list. Contexts may be null when the caller doesn't need the
// answer.
TLxTranslations Load(TStream& Stream, int Active, int Fallback, int Languages, bool* Contexts = nullptr) {
    TReader Values(Stream);
    TLxReader Reader(Values);
    Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Translations");
    TLxTranslations Rows;
    bool HasContexts = Reader.DoLoadTranslation(Active, Fallback, Languages, Rows);
    if (Contexts != nullptr)
        *Contexts = HasContexts;
    return Rows;
}

// The context strings stand between the native text and the translations, so a wrong count shifts
// every later cell. Language 2 of 3 is the last cell, and a row with "TfrmTool" in front of
// "Leggi" gives "Lire" only if exactly one context string was taken off.
TEST(EmbeddedReader, ContextCodeDecidesHowManyContextStringsARowHas) {
    struct Case {
        int Code;
        std::vector<const char*> Row;
        const char* Form;
        const char* Component;
    };
    const Case Cases[] = {
        {lxccFlat, {"Read", "Leggi", "Lire"}, "", ""},
        {lxccForm, {"Read", "TfrmTool", "Leggi", "Lire"}, "TfrmTool", ""},
        {lxccComponent, {"Read", "cmdRead", "Leggi", "Lire"}, "", "cmdRead"},
        {lxccFull, {"Read", "TfrmTool", "cmdRead", "Leggi", "Lire"}, "TfrmTool", "cmdRead"},
        // A code beyond the known ones is taken as it stands: it names no context, yet it is not flat.
        {59, {"Read", "Leggi", "Lire"}, "", ""},
    };
    for (const Case& C : Cases) {
        auto Build = [&] {
            return Form([&](TWriter& W) {
                W.WriteStr("Translations");
                W.WriteListBegin();
                // The list starts with its version, the context code and the number of rows, in
                // that order.
                W.WriteInteger(2);
                W.WriteInteger(C.Code);
                W.WriteInteger(2);
                // Both rows are the same: the count must come out as 2, and loading must not merge
                // duplicates.
                for (int I = 0; I < 2; ++I) {
                    W.WriteListBegin();
                    for (const char* S : C.Row)
                        W.WriteString(S);
                    W.WriteListEnd();
                }
                W.WriteListEnd();
            });
        };
        auto Counting = Build();
        TReader Values(*Counting);
        TLxReader Reader(Values);
        Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Translations");
        EXPECT_EQ(Reader.SkipTranslations(3), 2) << C.Code;
        // The end mark of the dictionary's properties reads as an empty name. Had the reader
        // stopped early or gone too far, another string would come back here.
        EXPECT_EQ(Values.ReadStr(), "") << "the counting reader stops right after the list";

        auto Loading = Build();
        bool Contexts = false;
        TLxTranslations Rows = Load(*Loading, 2, 0, 3, &Contexts);
        ASSERT_EQ(Rows.size(), 2u);
        EXPECT_EQ(Contexts, C.Code != lxccFlat);
        EXPECT_EQ(Rows[0]->FormContext, C.Form);
        EXPECT_EQ(Rows[0]->ComponentContext, C.Component);
        EXPECT_EQ(Rows[0]->Translation, "Lire");
    }
}

// A version 1 list goes straight from the version to the row count. Taking that count for a
// context code would shift all that follows.
TEST(EmbeddedReader, VersionOneListHasNoContextCode) {
    auto Stream = Form([](TWriter& W) {
        W.WriteStr("Translations");
        W.WriteListBegin();
        W.WriteInteger(1);
        W.WriteInteger(1);
        Row(W, {"Idle", "Pausa", "Pause"});
        W.WriteListEnd();
    });
    // Starts as true so that the false expected below can only come from the load.
    bool Contexts = true;
    TLxTranslations Rows = Load(*Stream, 1, 0, 3, &Contexts);
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_FALSE(Contexts);
    EXPECT_EQ(Rows[0]->Translation, "Pausa");
}

// Language 1 is active and 2 is the fallback. The row "none" has neither cell filled and is
// dropped, so four written rows give three, and Rows[2] is the fourth one written. Escapes are
// decoded in the native text and in the translation: #L is a line feed, #T a tab and ## a single
// #.
TEST(EmbeddedReader, KeepsActiveCellElseFallbackCellAndDropsTheRest) {
    auto Stream = Form([](TWriter& W) {
        W.WriteStr("Translations");
        W.WriteListBegin();
        W.WriteInteger(2);
        W.WriteInteger(lxccFlat);
        W.WriteInteger(4);
        Row(W, {"both", "Belgian", "French"});
        Row(W, {"fallback", "", "French"});
        Row(W, {"none", "", ""});
        Row(W, {"escaped#Lline##", "a#Tb", ""});
        W.WriteListEnd();
    });
    TLxTranslations Rows = Load(*Stream, 1, 2, 3);
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[0]->Translation, "Belgian");
    EXPECT_EQ(Rows[0]->Source, lxtsActive);
    EXPECT_EQ(Rows[1]->Translation, "French");
    EXPECT_EQ(Rows[1]->Source, lxtsFallback);
    EXPECT_EQ(Rows[2]->Native, "escaped\nline#");
    EXPECT_EQ(Rows[2]->Translation, "a\tb");

    auto Native = Form([](TWriter& W) {
        W.WriteStr("Translations");
        W.WriteListBegin();
        W.WriteInteger(2);
        W.WriteInteger(lxccFlat);
        W.WriteInteger(1);
        Row(W, {"both", "Belgian", "French"});
        W.WriteListEnd();
    });
    EXPECT_TRUE(Load(*Native, 0, 0, 3).empty()) << "the native language keeps no rows";
}

TEST(EmbeddedReader, FindsOnlyTheFormsDirectChildrenAndPassesOverEveryValueKind) {
    // Values that the search has to step over without knowing the properties. The integers need
    // one, two and four bytes, and a string of 300 characters has a length that doesn't fit into
    // one byte.
    auto Values = [](TWriter& W) {
        W.WriteStr("Kinds");
        W.WriteListBegin();
        W.WriteInteger(-5);
        W.WriteInteger(300);
        W.WriteInteger(70000);
        W.WriteFloat(1.5);
        W.WriteIdent("alClient");
        W.WriteBoolean(true);
        W.WriteString(std::string(300, 'x'));
        W.WriteSingle(2.5f);
        W.WriteCurrency(1.25);
        W.WriteDate(40000);
        W.WriteWideString(u"wide");
        W.WriteIdent("nil");
        W.WriteListEnd();
        W.WriteStr("Blob");
        uint8_t Bytes[3] = {0, 1, 2};
        W.WriteBinary(Bytes, 3);
    };
    // The form's direct child is named lxDict2, and the only lxDict sits inside the panel. The
    // first must fail by its name and the second by its depth.
    auto Nested = Form(
        [](TWriter& W) {
            W.WriteStr("Tag");
            W.WriteInteger(1);
        },
        [&](TWriter& W) {
            W.WriteStr("TPanel");
            W.WriteStr("Panel1");
            Values(W);
            // Ends the panel's properties, so the dictionary that follows becomes the panel's
            // child.
            W.WriteListEnd();
            W.WriteStr("TLxBinaryDictionary"); // inside the panel: not a direct child of the form
            W.WriteStr("lxDict");
            W.WriteStr("Languages");
            W.WriteListBegin();
            W.WriteInteger(2);
            W.WriteInteger(0);
            // Four end marks: the Languages list, the nested dictionary's properties, its
            // children, and the panel's children.
            W.WriteListEnd();
            W.WriteListEnd();
            W.WriteListEnd();
            W.WriteListEnd();
        },
        "lxDict2");
    TReader ReaderValues(*Nested);
    TLxReader Reader(ReaderValues);
    try {
        Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Languages");
        FAIL() << "a nested dictionary was found";
    } catch (const EResNotFound& E) {
        // This message stands for a search that came to the end of the form. A value kind the
        // reader couldn't pass over would have given another one.
        EXPECT_EQ(E.Message, "Could not find the property");
    }
}

TEST(EmbeddedReader, RefusesNewerVersionsAndUnknownValueTypes) {
    struct Case {
        const char* Property;
        const char* Message;
    };
    // The first element names its type so that the compiler can deduce the type of the list; the
    // others follow it.
    for (Case C : {Case{"Languages", "Unknown language data version: 3"},
                   {"Translations", "Unknown translation data version: 3"},
                   {"Locales", "Unknown locale data version: 3"}}) {
        auto Stream = Form([&](TWriter& W) {
            W.WriteStr(C.Property);
            W.WriteListBegin();
            W.WriteInteger(3);
            W.WriteInteger(0);
            W.WriteListEnd();
        });
        TReader Values(*Stream);
        TLxReader Reader(Values);
        // Stands outside the try block: finding a list doesn't look at its version, only reading
        // it does.
        Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", C.Property);
        try {
            // The casts to void give the three branches one common type, whatever each method
            // returns.
            AnsiString(C.Property) == "Languages"      ? (void)Reader.SkipLanguages()
            : AnsiString(C.Property) == "Translations" ? (void)Reader.SkipTranslations(3)
                                                       : (void)Reader.SkipLocales();
            FAIL() << C.Property;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message, C.Message);
        }
    }
    auto Unknown = Form([](TWriter& W) {
        W.WriteStr("Odd");
        uint8_t Type = 25;
        // Only the type byte is written, with no data after it. The search is for Languages and
        // has to pass over Odd first, which it can't do without knowing how long a value of type
        // 25 is.
        W.WriteValue(static_cast<TValueType>(Type));
    });
    TReader Values(*Unknown);
    TLxReader Reader(Values);
    try {
        Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Languages");
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "Unknown property value: 25");
    }
}

// The begin and end marks balance, so only the depth is at fault. A reader that called itself for
// each level without a limit would run out of stack here instead of throwing.
TEST(EmbeddedReader, DeepNestingIsRefused) {
    auto Deep = Form([](TWriter& W) {
        W.WriteStr("Deep");
        for (int I = 0; I < 100000; ++I)
            W.WriteListBegin();
        for (int I = 0; I < 100000; ++I)
            W.WriteListEnd();
    });
    TReader DeepValues(*Deep);
    TLxReader DeepReader(DeepValues);
    EXPECT_THROW(DeepReader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Languages"), EReadError);
}

TEST(EmbeddedReader, LanguageAndLocaleRecordsRoundTrip) {
    TLxLanguage Italian(16, 1, 1252, "", "Italian", "italiano", "Arial", 9, 0);
    TLxLocale Locale;
    Locale.SetLangId(0x0410);
    Locale.CodePage = 1252;
    Locale.CurrencyString = "L.";
    Locale.ShortDateFormat = "dd/MM/yy";
    Locale.DecimalSeparator = ',';
    // The byte EC is the accented i of code page 1252. It must come back as the same single byte.
    Locale.LongDayNames[0] = "luned\xEC";
    auto Build = [&] {
        return Form([&](TWriter& W) {
            W.WriteStr("Languages");
            W.WriteListBegin();
            W.WriteInteger(2);
            W.WriteInteger(1);
            TLxReader::WriteLanguage(W, Italian);
            W.WriteListEnd();
            W.WriteStr("Locales");
            W.WriteListBegin();
            W.WriteInteger(2);
            W.WriteInteger(1);
            TLxReader::WriteLocale(W, Locale);
            W.WriteListEnd();
        });
    };
    auto Languages = Build();
    TReader Values(*Languages);
    TLxReader Reader(Values);
    Reader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Languages");
    TLxLanguage Read;
    Reader.ReadLanguageAt(Read, 0);
    EXPECT_EQ(Read.PrimaryLanguage, 16);
    EXPECT_EQ(Read.FontName, "Arial");
    EXPECT_EQ(Read.FontSize, 9);
    // The id combines the two language numbers: sublanguage 1 * 1024 + primary language 16 = 1040,
    // which is 0x0410.
    EXPECT_EQ(Read.GetLocale(), 1040);
    auto Locales = Build();
    TReader LocaleValues(*Locales);
    TLxReader LocaleReader(LocaleValues);
    // Languages is written before Locales, so this search also has to step over a whole language
    // record.
    LocaleReader.FindPropertyData("TLxBinaryDictionary", "lxDict", "Locales");
    TLxLocale ReadLocale;
    LocaleReader.ReadLocaleAt(ReadLocale, 0);
    EXPECT_EQ(ReadLocale.GetLocale(), 0x0410);
    EXPECT_EQ(ReadLocale.CurrencyString, "L.");
    EXPECT_EQ(ReadLocale.ShortDateFormat, "dd/MM/yy");
    EXPECT_EQ(ReadLocale.DecimalSeparator, ',');
    EXPECT_EQ(ReadLocale.LongDayNames[0], "luned\xEC");
}

// A registered resource stays until the process ends, so the cut data needs a host class that no
// other test uses.
KV_DICTIONARY_HOST(TCutHost)
KV_PUBLISHED(TCutHost) {}

// Takes only the GUI set-up. Here the reading itself throws, and the test has to expect that at
// each call, so the dictionary is made in the test body.
class EmbeddedLoad : public kvtest::GuiTest {};

// Form data cut short inside the rows: the rows read before the cut are kept, sorted and searched by their
// contexts, as the list's context code says.
TEST_F(EmbeddedLoad, RowsCutShortAreKeptAndSearchedByTheirContexts) {
    // The rows' native texts sort the other way round from their contexts.
    const std::string Whole = kvtest::DictionaryFormBytes(
        "TCutHost", kvtest::ThreeLanguageSource({{"Program", "TfrmMain", "cmdA", "Programma", "Programme"},
                                                 {"Cancel", "TfrmMain", "cmdB", "Annulla", "Annuler"},
                                                 {"Abort", "TfrmMain", "cmdC", "Interrompi", "Interrompre"},
                                                 {"Cut here", "TfrmMain", "cmdD", "Taglio", "Coupe"}}));
    // The cut falls on the first character of the fourth row's native text, which leaves three
    // whole rows in front of it.
    kvtest::RegisterFormResource("TCutHost", Whole.substr(0, Whole.find("Cut here")));
    std::unique_ptr<TCutHost> Host(new TCutHost(nullptr));
    auto* Dict = new TLxBinaryDictionary(Host.get());
    Dict->SetName("lxDict");
    Dict->SetSubLanguage(0);
    Dict->SetCheckLevel(lxclNone);
    Dict->SetStorage(lxsEmbedded);
    EXPECT_THROW(Dict->ReadEmbeddedData(), EReadError);
    ASSERT_EQ(Dict->GetLanguageCount(), 3) << "the languages come before the cut";
    // Language 1 is Italian, as the native language is 0. The choice has to be made before Open,
    // which loads the rows for it.
    Dict->SetLanguage(1);
    EXPECT_THROW(Dict->Open(), EReadError);
    ASSERT_TRUE(Dict->HasContexts());
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 3);
    // By component the order is Program, Cancel, Abort; by native text it is the reverse. A search
    // that halves a wrongly sorted list would still hit Cancel in the middle but look for the
    // other two in the wrong half.
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Program", "TfrmMain", "cmdA"), "Programma");
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Cancel", "TfrmMain", "cmdB"), "Annulla");
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Abort", "TfrmMain", "cmdC"), "Interrompi");
}

} // namespace
