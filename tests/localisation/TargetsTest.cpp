/*
 * Tests the list of class and property pairs that tells a translator what to translate: how items
 * match, how they are streamed, and how detection proposes them from a designed form. The
 * detection tests share a fixture whose form holds the controls to be found and which writes the
 * design tool's settings to the registry. Those settings steer detection, so a test writes them
 * before it builds a translator or calls a detecting function. Detection looks at the form's
 * objects, may ask through a message box, and adds include or exclude items, which the tests
 * compare as short strings.
 */
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "framework/StdCtrls.h"
#include "framework/Writer.h"
#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxDictionary.h"
#include "localisation/LxTargetDetection.h"
#include "localisation/LxTargets.h"
#include "localisation/LxTranslator.h"
#include "platform/Registry.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// An empty class or property in the item is a wildcard, but an item with both empty matches
// nothing. Names are compared whole and without regard to case, so an item for TMemo does not
// reach TMyMemo.
TEST(LxTargets, Matching) {
    struct Case {
        const char* ItemClass;
        const char* ItemProperty;
        const char* Class;
        const char* Property;
        bool Matches;
    };
    const Case Cases[] = {
        {"", "Caption", "TLabel", "Caption", true},     {"", "caption", "TForm1", "CAPTION", true},
        {"TMemo", "Text", "TMemo", "Text", true},       {"TMemo", "Text", "TMyMemo", "Text", false},
        {"TMemo", "", "TMemo", "Lines", true},          {"", "", "TMemo", "Lines", false},
        {"TLabel", "Hint", "TLabel", "Caption", false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(
            TLxTargetProperties::DoesMatch({C.ItemClass, C.ItemProperty, lxttInclude}, C.Class, C.Property),
            C.Matches)
            << C.ItemClass << "." << C.ItemProperty << " on " << C.Class << "." << C.Property;
}

TEST(LxTargets, ExcludesWinOverIncludes) {
    TLxTargetProperties Targets;
    Targets.Add({"", "Caption", lxttInclude});
    Targets.Add({"", "Hint", lxttInclude});
    EXPECT_TRUE(Targets.IsPropertyInTargets("TButton", "Caption"));
    EXPECT_FALSE(Targets.IsPropertyExcluded("TButton", "Caption"));
    // This item names no property, so it takes both Caption and Hint of TButton out of the
    // targets, while TLabel keeps its Caption.
    Targets.Add({"TButton", "", lxttExclude});
    EXPECT_FALSE(Targets.IsPropertyInTargets("TButton", "Caption"));
    EXPECT_FALSE(Targets.IsPropertyInTargets("TButton", "Hint"));
    EXPECT_TRUE(Targets.IsPropertyInTargets("TLabel", "Caption"));
    // Index 2 is the exclude, the third item added. With it gone the class-less Caption include
    // counts for TButton again.
    Targets.Delete(2);
    EXPECT_TRUE(Targets.IsPropertyInTargets("TButton", "Caption"));
    // Class-less items do not make an object a target, even though TButton.Caption is one. The
    // TPanel item below, with a class and no property, does.
    EXPECT_FALSE(Targets.IsObjectInTargets("TButton"));
    Targets.Add({"TPanel", "", lxttInclude});
    EXPECT_TRUE(Targets.IsObjectInTargets("tpanel"));
}

TEST(LxTargets, StreamRoundTripWithStarsAndNoDuplicates) {
    TLxTargetProperties Targets;
    Targets.Add({"", "Caption", lxttInclude});
    Targets.Add({"TMemo", "Text", lxttInclude});
    Targets.Add({"TLabel", "", lxttExclude});
    TMemoryStream Stream;
    TWriter Writer(Stream);
    // Two copies go into the stream so that the list can be read twice in a row. The first read
    // must consume its copy to the end, or the second would start in the wrong place.
    Targets.WriteTargets(Writer);
    Targets.WriteTargets(Writer);
    Stream.SetPosition(0);
    EXPECT_EQ(Stream.Bytes()[0], vaList);

    TLxTargetProperties Read;
    TReader Reader(Stream);
    Read.ReadTargets(Reader);
    Read.ReadTargets(Reader); // the same items again
    ASSERT_EQ(Read.GetCount(), 3);
    EXPECT_TRUE(Read.IsEqual(Targets));
    EXPECT_EQ(Read.GetItems(0).ClassName, "");
    EXPECT_EQ(Read.GetItems(2).PropertyName, "");
    EXPECT_EQ(Read.GetItems(2).Type, lxttExclude);
    EXPECT_FALSE(Read.IsPropertyInTargets("TLabel", "Caption"));
}

// The list travels in the component stream under the name TargetsData, beside DictionaryName.
// Reading into a fresh translator shows that both values come from the stream alone.
TEST(LxTargets, TranslatorStoresItsTargetsInItsComponentStream) {
    TLxTranslator Written(nullptr);
    Written.SetName("LxTranslator1");
    Written.SetDictionaryName("Dictionary1");
    Written.Targets()->Add({"", "Caption", lxttInclude});
    Written.Targets()->Add({"TMemo", "Text", lxttInclude});
    TMemoryStream Stream;
    WriteComponentToStream(Stream, &Written);
    Stream.SetPosition(0);
    TLxTranslator Read(nullptr);
    ReadComponentFromStream(Stream, &Read);
    EXPECT_EQ(Read.DictionaryName(), "Dictionary1");
    EXPECT_TRUE(Read.Targets()->IsEqual(*Written.Targets()));

    TLxTranslator Empty(nullptr);
    TMemoryStream Nothing;
    WriteComponentToStream(Nothing, &Empty);
    const auto& Bytes = Nothing.Bytes();
    EXPECT_EQ(std::search(Bytes.begin(), Bytes.end(), std::begin("TargetsData"), std::end("TargetsData") - 1),
              Bytes.end())
        << "an empty list is not stored";
}

TEST(LxTargets, NewerStreamVersionIsRefused) {
    TMemoryStream Stream;
    TWriter Writer(Stream);
    // A hand-made list whose first integer, the version, is 2. ReadTargets has to throw ELxError
    // for it; if it returned normally, FAIL would end the test.
    Writer.WriteListBegin();
    Writer.WriteInteger(2);
    Writer.WriteInteger(0);
    Writer.WriteListEnd();
    Stream.SetPosition(0);
    TReader Reader(Stream);
    TLxTargetProperties Targets;
    try {
        Targets.ReadTargets(Reader);
        FAIL();
    } catch (const ELxError& E) {
        EXPECT_EQ(E.Message, "Unknown target properties data version: 2");
    }
}

// A form designed with a label, a memo, a combo box and a dictionary, and the design tool's settings.
class TargetDetection : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form.reset(new TForm(nullptr));
        Form->SetName("frmDesign");
        kvtest::NewControl<TLabel>(Form.get(), Form.get(), "lblName");
        kvtest::NewControl<TMemo>(Form.get(), Form.get(), "memNotes");
        kvtest::NewControl<TComboBox>(Form.get(), Form.get(), "cmbKind");
        new TLxBinaryDictionary(Form.get());
    }
    // A failed ASSERT leaves only this helper and not the calling test, though the failure is
    // still recorded.
    static void SetToolValue(const AnsiString& Name, const AnsiString& Value) {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(Registry.OpenKey("Software\\Kestrovane\\Translator", true));
        Registry.WriteString(Name, Value);
    }
    // Turns each item into Class.Property, with a leading minus for an exclude: a class-less
    // include of Hint becomes .Hint, and an exclude for TLabel becomes -TLabel.Hint. List order is
    // kept, so comparisons also check the order in which targets were found.
    static std::vector<std::string> Items(const TLxTargetProperties& List) {
        std::vector<std::string> Result;
        for (int I = 0; I < List.GetCount(); ++I) {
            const TLxTargetProperty& Item = List.GetItems(I);
            Result.push_back((Item.Type == lxttExclude ? "-" : "") + Item.ClassName + "." +
                             Item.PropertyName);
        }
        return Result;
    }

    kvtest::TempDir Dir;
    std::unique_ptr<TForm> Form;
};

TEST_F(TargetDetection, ReadsTheDesignToolsSettingsOrTheDefault) {
    // The second argument comes back while the value is absent, so this test relies on starting
    // without a stored Detect value.
    EXPECT_EQ(LmGetRegistryValue("Detect", "2"), "2");
    SetToolValue("Detect", "1");
    EXPECT_EQ(LmGetRegistryValue("Detect", "2"), "1");
    EXPECT_EQ(LmGetRegistryValue("RootDir", "."), ".");
}

TEST_F(TargetDetection, ProposesTheUsualTextsWithoutACandidateFile) {
    // The temporary directory holds no Targets.txt, so the built-in candidates are used.
    SetToolValue("RootDir", Dir.Path(""));
    TLxTargetProperties List;
    DetectTargets(Form.get(), List, false);
    // The memo's text for its own class; each text once, whatever object met it first.
    EXPECT_EQ(Items(List), (std::vector<std::string>{".Hint", ".Caption", "TMemo.Text", ".Lines", ".Items"}));
}

TEST_F(TargetDetection, TakesItsCandidatesFromTheFileAndAsksTheDesigner) {
    SetToolValue("RootDir", Dir.Path(""));
    // Blank lines and lines starting with a semicolon or colon give no candidate. The others hold
    // a class and a property, where an empty class stands for any. TMemo.Text is proposed below
    // although the file does not list it, while .Lines and .Items drop out.
    std::ofstream(Dir.Path("Targets.txt"))
        << "; candidates\n:section\n\nTLabel,Caption\n,Hint\nTComboBox,Text\n";
    struct Case {
        int Answer;
        std::vector<std::string> Items;
    };
    // Yes adds a class-less include, which settles Hint for the whole form at the label. No adds
    // an exclude for the object's own class only, so Hint comes up again for the memo, the combo
    // box and the form, seven excludes in all. Cancel adds nothing.
    for (const Case& C : {Case{IDYES, {".Hint", ".Caption", "TMemo.Text", ".Text"}},
                          Case{IDNO,
                               {"-TLabel.Hint", "-TLabel.Caption", "-TMemo.Text", "-TMemo.Hint",
                                "-TComboBox.Hint", "-TComboBox.Text", "-TForm.Hint"}},
                          Case{IDCANCEL, {}}}) {
        kvtest::MessageBoxRecorder Boxes(C.Answer);
        TLxTargetProperties List;
        // The components go first and the form last. This fixes the order of the expected items
        // and makes TLabel.Hint the first question whatever the answer is.
        for (int I = 0; I < Form->ComponentCount(); ++I)
            AddObjectTargets(Form->Components(I), List, true);
        AddObjectTargets(Form.get(), List, true);
        EXPECT_EQ(Items(List), C.Items) << C.Answer;
        ASSERT_FALSE(Boxes.Boxes.empty());
        EXPECT_EQ(Boxes.Boxes[0].Caption, "A new target property found");
        EXPECT_EQ(Boxes.Boxes[0].Text,
                  "The translator can translate the TLabel.Hint property and all the other "
                  "\"Hint\" properties on the \"frmDesign\" form.\r\nDo you want to add them "
                  "to the targets?");
    }
}

TEST_F(TargetDetection, ANewTranslatorOnADesignedFormDetectsAsTheDesignToolSays) {
    SetToolValue("RootDir", Dir.Path(""));
    const std::vector<std::string> Detected{".Hint", ".Caption", "TMemo.Text", ".Lines", ".Items"};
    struct Case {
        const char* Detect;
        int Answer;
        bool Designing, Loading;
        std::vector<std::string> Items;
        size_t Questions;
    };
    // Detect 2 fills the list without asking, 1 asks once and obeys the answer, and 0 leaves it
    // empty. Outside design mode, or while the form is loading, even 2 does nothing.
    const Case Cases[] = {
        {"2", IDYES, true, false, Detected, 0}, {"1", IDYES, true, false, Detected, 1},
        {"1", IDNO, true, false, {}, 1},        {"0", IDYES, true, false, {}, 0},
        {"2", IDYES, false, false, {}, 0},      {"2", IDYES, true, true, {}, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Detect) + (C.Designing ? " designing" : "") +
                     (C.Loading ? " loading" : ""));
        SetToolValue("Detect", C.Detect);
        Form->SetDesigning(C.Designing);
        Form->SetLoading(C.Loading);
        kvtest::MessageBoxRecorder Boxes(C.Answer);
        // The constructor does the detecting, so the settings, the form's state and the recorder
        // must all be in place before it. The translator is destroyed at the end of each round, so
        // the next one starts with a new list.
        auto Translator = std::make_unique<TLxTranslator>(Form.get());
        EXPECT_EQ(Items(*Translator->Targets()), C.Items);
        ASSERT_EQ(Boxes.Boxes.size(), C.Questions);
        if (C.Questions > 0) {
            EXPECT_EQ(Boxes.Boxes[0].Text,
                      "Do you want the translator component to detect the default targets?");
        }
        Form->SetLoading(false);
    }
}

TEST_F(TargetDetection, AComponentInsertedIntoADesignedFormAddsItsTargets) {
    SetToolValue("RootDir", Dir.Path(""));
    // The value 0 keeps the constructor from detecting, yet inserting a component later still adds
    // targets.
    SetToolValue("Detect", "0");
    Form->SetDesigning(true);
    auto* Translator = new TLxTranslator(Form.get());
    ASSERT_EQ(Translator->Targets()->GetCount(), 0);
    // A designer makes the component first and then puts it on the form.
    auto* Memo = new TMemo(nullptr);
    Memo->SetName("memAdded");
    Form->InsertComponent(Memo);
    EXPECT_EQ(Items(*Translator->Targets()), (std::vector<std::string>{"TMemo.Text", ".Hint", ".Lines"}));
    // Outside loading a label would bring .Caption, so a count that stays at 3 shows that the
    // loading state holds the addition back.
    Form->SetLoading(true);
    auto* Label = new TLabel(nullptr);
    Form->InsertComponent(Label);
    Form->SetLoading(false);
    EXPECT_EQ(Translator->Targets()->GetCount(), 3) << "a form being read adds nothing";
}

} // namespace
