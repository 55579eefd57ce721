/*
 * Tests how an open dictionary takes over the framework's own texts: resource strings, key names
 * in shortcuts and the message box shown for an exception. A small form with three languages (0
 * native, 1 Italian, 2 French) is registered once for the suite, and the fixture opens its
 * dictionary before each test. Opening redirects the text functions and sets vclFunctionsChanged;
 * closing or freeing the dictionary that did so restores them. The tests switch with SetLanguage
 * and then ask the framework, not the dictionary, for a text.
 */
#include "framework/Application.h"
#include "framework/Buttons.h"
#include "framework/Dialogs.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxResStrings.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

KV_DICTIONARY_HOST(TResHost)
KV_PUBLISHED(TResHost) {}

class ResStrings : public kvtest::EmbeddedDictionaryTest<TResHost> {
protected:
    static void SetUpTestSuite() {
        // Each row holds the native text, its form and component contexts, then the Italian and
        // French texts. Case matters: the row "Ok" must not serve the framework's "OK".
        kvtest::RegisterThreeLanguageForm("TResHost",
                                          {
                                              {"Abort", "Main.cpp", "Abort", "Annulla", "Annuler"},
                                              {"Ok", "Tools.cpp", "Ok", "Ok", "Ok"},
                                              {"ERROR: timeout", "Main.cpp", "ERROR: timeout",
                                               "ERRORE: tempo scaduto", "ERREUR : temps termin\xE9"},
                                              {"Ctrl+", "Keys", "65156", "Ctrl+", "Ctrl+"},
                                              {"Del", "Keys", "65154", "Canc", "Suppr"},
                                              {"Help", "Keys", "65122", "Aiuto", "Aide"},
                                              // Texts that read like letter, digit and F-key names.
                                              {"A", "Main.cpp", "A", "Avanti", "Avant"},
                                              {"1", "Main.cpp", "1", "uno", "un"},
                                              {"F1", "Main.cpp", "F1", "Guida", "Aide"},
                                          });
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        Dict->Open();
    }
    void TearDown() override {
        // Also runs after tests that closed Dict themselves or replaced it by one never opened, so
        // Close must accept both.
        Dict->Close();
        EmbeddedDictionaryTest::TearDown();
    }

    AnsiString AbortCaption() {
        auto* Button = new TBitBtn(HostForm);
        Button->SetKind(bkAbort);
        AnsiString Caption = Button->Caption();
        delete Button;
        return Caption;
    }
};

TEST_F(ResStrings, FrameworkTextsFollowTheLanguageWhileTheDictionaryIsOpen) {
    EXPECT_TRUE(vclFunctionsChanged);
    EXPECT_EQ(AbortCaption(), "Abort");
    Dict->SetLanguage(1);
    EXPECT_EQ(AbortCaption(), "Annulla");
    EXPECT_EQ(LoadResString(&SMsgDlgOK), "OK") << "the row Ok differs in case";
    EXPECT_EQ(LoadResString(&SMsgDlgError), "Error");
    EXPECT_EQ(LoadStr(SAbortButton.Identifier), "Annulla");
    Dict->SetLanguage(2);
    EXPECT_EQ(AbortCaption(), "Annuler");

    // Language 2 is still selected, yet the caption is English again: closing undoes the
    // redirection whatever the language.
    Dict->Close();
    EXPECT_FALSE(vclFunctionsChanged);
    EXPECT_EQ(AbortCaption(), "Abort");
    Dict->Close(); // a second close leaves the functions alone
    EXPECT_EQ(LoadResString(&SAbortButton), "Abort");
}

TEST_F(ResStrings, FreeingTheDictionaryGivesTheFrameworkTextsBack) {
    Dict->SetLanguage(1);
    ASSERT_EQ(AbortCaption(), "Annulla");
    auto* Other = new TResHost(nullptr);
    TLxBinaryDictionary* Second = kvtest::NewEmbeddedDictionary(Other);
    Second->Open(); // finds the texts already taken over
    // Frees Second as well, since Other owns it. Second did not take the texts over, so they must
    // stay redirected for Dict.
    delete Other;
    EXPECT_TRUE(vclFunctionsChanged) << "only the dictionary that took them over gives them back";
    // Frees Dict while it is still open, which has to restore the functions without a Close. The
    // next two lines give TearDown a live form and dictionary again.
    delete HostForm;
    HostForm = new TResHost(nullptr);
    Dict = kvtest::NewEmbeddedDictionary(HostForm);
    EXPECT_FALSE(vclFunctionsChanged);
    EXPECT_EQ(LoadResString(&SAbortButton), "Abort");
}

// A shortcut is a key code plus modifier bits, here 0x4000 for Ctrl, 0x2000 for Shift and 0x8000
// for Alt. 0x4000 | 46 becomes "Ctrl+" and "Del", in Italian "Ctrl+Canc"; F1 is not looked up, or
// its row would give "Ctrl+Guida". A key without a usable name yields an empty text, not a bare
// "Ctrl+".
TEST_F(ResStrings, ShortcutNames) {
    struct Case {
        TShortCut ShortCut;
        const char* English;
        const char* Italian;
    };
    // Only the named keys and the modifiers are translated: letters, digits and F-keys keep their names,
    // although rows carry the same texts.
    const Case Cases[] = {
        {0x4000 | 112, "Ctrl+F1", "Ctrl+F1"},
        {0x2000 | 0x8000 | 112, "Shift+Alt+F1", "Shift+Alt+F1"},
        {0x4000 | 46, "Ctrl+Del", "Ctrl+Canc"},
        {'A', "A", "A"},
        {0x8000 | 0x61, "Alt+1", "Alt+1"},
        {0x4000 | 0x07, "", ""},
        // Punctuation keys by the one character the keyboard names them with; longer names give nothing.
        {0x4000 | 0xBA, "Ctrl+;", "Ctrl+;"},
        {0x2000 | 0xBC, "Shift+,", "Shift+,"},
        {0xDE, "'", "'"},
        {0x4000 | 0x6A, "", ""},
        {0x14, "", ""},
    };
    for (const Case& C : Cases) {
        Dict->SetLanguage(0);
        EXPECT_EQ(ShortCutToText(C.ShortCut), C.English);
        Dict->SetLanguage(1);
        EXPECT_EQ(ShortCutToText(C.ShortCut), C.Italian);
    }
}

// The stop is added after a final letter, \xE9 included, or a colon; after "!", ")" or a space,
// and in an empty message, nothing is added. It has to come after the translation, since "ERROR:
// timeout." with its stop matches no row.
TEST_F(ResStrings, HandlerShowsTheTranslatedMessageWithAFullStop) {
    struct Case {
        int Language;
        const char* Message;
        const char* Shown;
    };
    const Case Cases[] = {
        {1, "ERROR: timeout", "ERRORE: tempo scaduto."},
        {0, "ERROR: timeout", "ERROR: timeout."},
        {2, "ERROR: timeout", "ERREUR : temps termin\xE9."},
        {1, "Stop!", "Stop!"},
        {1, "Ends with a space ", "Ends with a space "},
        {1, "(x)", "(x)"},
        {1, "code:", "code:."},
        {1, "", ""},
    };
    for (const Case& C : Cases) {
        Dict->SetLanguage(C.Language);
        // Made anew for each case, so the single box at index 0 belongs to this message.
        kvtest::MessageBoxRecorder Boxes;
        Exception E(C.Message);
        TLxDictionary::HandleException(nullptr, E);
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Text, C.Shown);
        EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
        EXPECT_EQ(Boxes.Boxes[0].Flags, MB_OK | MB_ICONERROR);
    }
}

TEST_F(ResStrings, ExceptionFromAnEventHandlerReachesTheDialogTranslated) {
    TExceptionEvent Saved = Application->OnException;
    Application->OnException = &TLxDictionary::HandleException;
    Dict->SetLanguage(1);
    auto* Form = new TForm(HostForm);
    auto* Button = kvtest::NewControl<TButton>(HostForm, Form, "cmdGo", 10, 10, 80, 25);
    // The exception leaves through the event handler, and the framework must pass it to
    // OnException instead of letting it reach the test.
    Button->OnClick = [](TObject*) {
        throw Exception("ERROR: timeout");
    };
    Form->Show();
    kvtest::MessageBoxRecorder Boxes;
    kvtest::Click(Button);
    kvtest::Settle();
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "ERRORE: tempo scaduto.");
    EXPECT_TRUE(Form->Visible()) << "the program goes on";
    Application->OnException = Saved;
}

} // namespace
