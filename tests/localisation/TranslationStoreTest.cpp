/*
 * Exercises lookup in a dictionary that is embedded in the program: exact and context search, the
 * rules for missing texts, and the helpers that translate before they format, show a message or
 * set a caption. The rows are registered once for the suite, and each test then opens the
 * dictionary and picks a language by index, 1 for Italian or 2 for French. Until it does so, the
 * native language is active and no rows are loaded. The last test uses no registered rows and
 * checks sorting and searching on a small dictionary of its own.
 */
#include "framework/Bitmap.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxDictio.h"
#include "rtl/Format.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

KV_DICTIONARY_HOST(TStoreHost)
KV_PUBLISHED(TStoreHost) {}

class TranslationStore : public kvtest::EmbeddedDictionaryTest<TStoreHost> {
protected:
    // Each row holds the native text, form context, component context, Italian and French. The
    // rows are chosen to collide: two texts differ only in a trailing blank, Read occurs twice
    // with different components, and one text is another with two characters added. Source lacks
    // French, and COM17 lacks both translations.
    static void SetUpTestSuite() {
        kvtest::RegisterThreeLanguageForm(
            "TStoreHost", {
                              {"Ok", "Tools.cpp", "Ok", "Ok", "Ok"},
                              {"Expiry Date ( DD / MM / YY ) ", "Tools.cpp", "Expiry Date ( DD / MM / YY ) ",
                               "Data di Scadenza ( GG / MM / AA )", "Date d'Expiration ( JJ / MM / AA )"},
                              {"Expiry Date ( DD / MM / YY )", "TfrmTool", "grpExpiryDate",
                               "Data di Scadenza ( GG / MM / AA )", "Date d'Expiration ( JJ / MM / AA )"},
                              {"Source", "TfrmLogo", "SourceGroupBox", "Sorgente", ""},
                              {"Clear", "TfrmTool", "cmdCustomClear", "&Cancella", "&Effacer"},
                              {"Read", "TfrmTool", "cmdSNRead", "Leggi", "Lire"},
                              {"Read", "TfrmTool", "cmdExpRead", "Leggi", "Lire"},
                              {"Downloading Kernel (%d bytes)", "Main.cpp", "Downloading Kernel (%d bytes)",
                               "Programmazione del Kernel (%d bytes)", "Programmation du Kernel (%d octets)"},
                              {"COM17", "TfrmMain", "cmbxCOMPortSelection", "", ""},
                              {"Idle", "Tools.cpp", "Idle", "Pausa", "Pause"},
                              {"Idle\x7F"
                               "x",
                               "Tools.cpp",
                               "Idle\x7F"
                               "x",
                               "Pausa\x7F", "Pause\x7F"},
                          });
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        Dict->Open();
    }
};

// Case, trailing blanks and length all count: OK does not find Ok, and Idl does not find Idle. A
// text without a row comes back unchanged, while Find reports it as -1.
TEST_F(TranslationStore, LooksUpByExactOrdinalText) {
    Dict->SetLanguage(1);
    struct Case {
        const char* Native;
        const char* Italian;
    };
    for (Case C : {Case{"Ok", "Ok"},
                   {"OK", "OK"},
                   {"Expiry Date ( DD / MM / YY ) ", "Data di Scadenza ( GG / MM / AA )"},
                   {"Expiry Date ( DD / MM / YY )", "Data di Scadenza ( GG / MM / AA )"},
                   {"Idle", "Pausa"},
                   {"Idle\x7F"
                    "x",
                    "Pausa\x7F"},
                   {"Idl", "Idl"},
                   {"Source", "Sorgente"},
                   {"", ""}})
        EXPECT_EQ(TLxDictionary::Translate(Dict, C.Native), C.Italian) << C.Native;
    EXPECT_EQ(Dict->Find("OK"), -1);
    EXPECT_GE(Dict->Find("Ok"), 0);
}

// With an empty cell the native text is used. The placeholder %d has to come through the
// translation intact, or Format could not put 4096 into the French text.
TEST_F(TranslationStore, FrenchCellsMayBeEmptyAndPlaceholdersSurvive) {
    Dict->SetLanguage(2);
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Source"), "Source");
    EXPECT_EQ(TLxDictionary::Translate(Dict, "COM17"), "COM17");
    EXPECT_EQ(Format(TLxDictionary::Translate(Dict, "Downloading Kernel (%d bytes)"), 4096),
              "Programmation du Kernel (4096 octets)");
}

// In the native language an embedded dictionary holds no rows at all, and each lookup returns its
// argument. The text-file dictionary differs here, as it keeps every row translated by itself.
TEST_F(TranslationStore, NativeLanguageLoadsNoRows) {
    EXPECT_EQ(Dict->TLxCustomDictionary::GetTranslationCount(), 0);
    EXPECT_EQ(TLxDictionary::Translate(Dict, "Idle"), "Idle");
    EXPECT_EQ(Translate("Clear"), "Clear"); // through the default dictionary
}

TEST_F(TranslationStore, ContextLookupFallsBackToTheNativeText) {
    Dict->SetLanguage(1);
    EXPECT_TRUE(Dict->HasContexts());
    // FindContext needs the text, form and component to match together and has no fallback of its
    // own. TranslateContext does fall back, to a search by native text. Both Read rows have the
    // Italian Leggi, so the result does not depend on which one is found.
    EXPECT_GE(Dict->FindContext("Read", "TfrmTool", "cmdExpRead"), 0);
    EXPECT_EQ(Dict->FindContext("Read", "TfrmOther", "cmdRead"), -1);
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Read", "TfrmOther", "cmdRead"), "Leggi");
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Clear", "TfrmTool", "cmdCustomClear"), "&Cancella");
}

TEST_F(TranslationStore, MissingTranslationRules) {
    Dict->SetLanguage(2);
    struct Case {
        TLxMissingTranslation Rule;
        const char* Unknown;   // a text without a row
        const char* EmptyCell; // "Source", whose French cell is empty
    };
    for (Case C : {Case{lxmtUseNative, "Zzz", "Source"},
                   {lxmtUseNull, "", ""},
                   {lxmtTagNative, "@Zzz@", "@Source@"}}) {
        // The rule takes effect at lookup, so it can be changed while the dictionary is open. It
        // covers both a text without a row and a row whose cell is empty.
        Dict->SetMissingTranslation(C.Rule);
        EXPECT_EQ(TLxDictionary::Translate(Dict, "Zzz"), C.Unknown);
        EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "Source", "TfrmLogo", "SourceGroupBox"), C.EmptyCell);
    }
    Dict->SetMissingTranslation(lxmtTagNative);
    // Translate returns an empty text untouched even under the tagging rule. TranslateContext has
    // no such exception and puts both marks around nothing.
    EXPECT_EQ(TLxDictionary::Translate(Dict, ""), "");
    EXPECT_EQ(TLxDictionary::TranslateContext(Dict, "", "", ""), "@@");
    Dict->SetMissingTranslation(lxmtRaiseException);
    try {
        TLxDictionary::Translate(Dict, "Zzz");
        FAIL();
    } catch (const ELxError& E) {
        EXPECT_EQ(E.Message, "Dictionary does not contain a translation for the word \"Zzz\"");
    }
    AnsiString Result;
    try {
        // An empty translation with the last argument true gives a different message from the one
        // above: the word is known and only its translation is missing.
        Dict->CheckTranslation("Source", "", Result, true);
        FAIL();
    } catch (const ELxError& E) {
        EXPECT_EQ(E.Message, "Translation for the word \"Source\" is missing");
    }
}

TEST_F(TranslationStore, FormatsAndMessageBoxesTranslateTheirTextFirst) {
    Dict->SetLanguage(1);
    // The pattern is translated before the number goes in. The other way round, the lookup would
    // be for "Downloading Kernel (4096 bytes)", which has no row.
    EXPECT_EQ(LmFormat("Downloading Kernel (%d bytes)", 4096), "Programmazione del Kernel (4096 bytes)");
    {
        // The answer is set up before the message is shown. Its own block ends it before the next
        // dialog gets a different one.
        kvtest::DialogAnswer Answer("OK");
        LmShowMessage("Idle");
        EXPECT_EQ(Answer.Text(), "Pausa");
    }
    {
        kvtest::DialogAnswer Answer("&No");
        EXPECT_EQ(LmMessageDlg("Read", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
        EXPECT_EQ(Answer.Text(), "Leggi");
    }
    kvtest::MessageBoxRecorder Boxes(IDCANCEL);
    // This message arrives as a system message box with matching flags, unlike the Yes and No
    // dialog above. The recorder's IDCANCEL comes back as mrCancel, and the ampersand in the
    // translation is left in the text.
    EXPECT_EQ(LmMessageDlg("Clear", mtWarning, {mbOK, mbCancel}, 0), mrCancel);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "&Cancella");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Warning");
    EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONWARNING | MB_OKCANCEL);
}

TEST_F(TranslationStore, TranslatesAWindowsTextAndWidensItToFit) {
    Dict->SetLanguage(1);
    struct Case {
        const char* Name;
        bool CheckBox;
        const char* Text;
        bool AutoSize;
        int Width;
        const char* Shown;
        bool Widened;
    };
    // An empty Text means that the window's own caption is translated; otherwise the given text
    // replaces it. AutoSize only widens: a width of 10 grows to fit, while 500 stays as it is.
    for (Case C :
         {Case{"own text", false, "", false, 10, "Data di Scadenza ( GG / MM / AA )", false},
          {"given text", false, "Idle", false, 10, "Pausa", false},
          {"narrow button widened", false, "", true, 10, "Data di Scadenza ( GG / MM / AA )", true},
          {"wide button kept", false, "", true, 500, "Data di Scadenza ( GG / MM / AA )", false},
          {"check box with its mark", true, "", true, 10, "Data di Scadenza ( GG / MM / AA )", true}}) {
        // TCheckBox and TButton pointers have no common type for the conditional operator, hence
        // the casts to TControl.
        TControl* Window = C.CheckBox ? static_cast<TControl*>(new TCheckBox(nullptr))
                                      : static_cast<TControl*>(new TButton(nullptr));
        Window->SetBounds(7, 9, C.Width, 17);
        Window->SetCaption("Expiry Date ( DD / MM / YY )");
        Dict->TranslateWindow(Window, C.Text, C.AutoSize);
        EXPECT_EQ(Window->Caption(), C.Shown) << C.Name;
        // The expected width is measured from the shown text, so the test does not depend on one
        // particular font. A check box gets 20 more for its mark.
        TBitmap Measure;
        const int TextWidth = Measure.Canvas()->TextWidth(C.Shown);
        EXPECT_EQ(Window->Width(), C.Widened ? TextWidth + (C.CheckBox ? 20 : 0) : C.Width) << C.Name;
        EXPECT_EQ(Window->Left(), 7) << C.Name;
        EXPECT_EQ(Window->Top(), 9) << C.Name;
        EXPECT_EQ(Window->Height(), 17) << C.Name;
        delete Window;
    }
}

TEST_F(TranslationStore, DefaultDictionaryIndexIsChecked) {
    EXPECT_EQ(GetDefaultDictionary(), Dict);
    DefaultDictionaryIndex = -1;
    try {
        Translate("Idle");
        FAIL();
    } catch (const ERangeError& E) {
        EXPECT_EQ(E.Message, "DefaultDictionaryIndex is out or range: -1");
    }
    // The index is global, so it goes back to 0 before later code asks for the default dictionary.
    DefaultDictionaryIndex = 0;
    EXPECT_EQ(TLxDictionary::Translate(nullptr, "Idle"), "Idle");
}

// Without contexts rows are ordered and searched by native text, and with them by GetKey. Loading
// is replaced by Add, so the rows reach Sort in exactly the order given here.
TEST(TranslationStoreSort, SortsAnyOrderOfRowsForBothKinds) {
    // Rows in reverse and interleaved order, equal keys included, come out in ordinal order.
    for (bool Contexts : {false, true}) {
        class TRows : public TLxCustomDictionary {
        public:
            TRows(bool Contexts) : TLxCustomDictionary(nullptr) { FHasContexts = Contexts; }
            int GetLanguageCount() const override { return 0; }
            void GetLanguageData(int, TLxLanguage&) const override {}
            int GetLocaleCount() const override { return 0; }
            void GetLocaleData(int, TLxLocale&) const override {}
            void LoadTranslation() override {}
            void Add(const char* Native, const char* Form) {
                auto Row = std::make_unique<TLxTranslation>();
                Row->Native = Native;
                Row->FormContext = Form;
                Row->Translation = std::string(Native) + "!";
                FTranslations.push_back(std::move(Row));
            }
        } Rows(Contexts);
        // In ordinal order by native text these become A, a, "a b", ab, three times b, b with 7F,
        // z and last the byte E9, which shows that bytes compare as unsigned values.
        const char* Natives[] = {"z", "b", "\xE9", "a", "b", "A", "ab", "a b", "b\x7F", "b"};
        for (const char* N : Natives)
            Rows.Add(N, N[0] == 'b' ? "F2" : "F1");
        Rows.Sort();
        for (int I = 1; I < Rows.GetTranslationCount(); ++I) {
            const TLxTranslation& A = Rows.GetTranslation(I - 1);
            const TLxTranslation& B = Rows.GetTranslation(I);
            EXPECT_LE(Contexts ? A.GetKey() : A.Native, Contexts ? B.GetKey() : B.Native);
        }
        // Find may return any of the three equal b rows, so the check compares the text found and
        // not the index.
        for (const char* N : Natives)
            EXPECT_EQ(Rows.GetTranslation(Rows.Find(N)).Native, N) << N;
        EXPECT_EQ(Rows.Find("c"), -1);
    }
}

} // namespace
