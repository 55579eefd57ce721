/*
 * Language changes are made on real windows, and the texts, list marks, positions and sizes of
 * their controls are checked afterwards. Two of the fixtures register dictionary data once per
 * suite under the class name of a host form, and their SetUp then gives the dictionary the name
 * that the windows' translators ask for, so a window has to be constructed after it. A window
 * creates its translator while loading and leaves its constructor bound. A test then calls
 * SetLanguage on the dictionary, which reaches the bound translators, and reads the controls. The
 * main window differs in carrying its own dictionary.
 */
#include "framework/Buttons.h"
#include "framework/CheckListBox.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxTranslator.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

using kvtest::NewControl;

KV_DICTIONARY_HOST(TTranslatedDictHost)
KV_PUBLISHED(TTranslatedDictHost) {}

// The translator belongs to Owner and is freed with it, so callers keep only a plain pointer. In a
// target, an empty class name stands for any class and an empty property name for the whole class.
// The dictionary is given by name and not by pointer, so it may be created after the translator,
// as the main window below does.
TLxTranslator* NewTranslator(TComponent* Owner, const AnsiString& DictionaryName,
                             std::initializer_list<TLxTargetProperty> Targets) {
    auto* Translator = new TLxTranslator(Owner);
    Translator->SetName("Translator");
    Translator->SetDictionaryName(DictionaryName);
    for (const TLxTargetProperty& Target : Targets)
        Translator->Targets()->Add(Target);
    return Translator;
}

// A window built as the forms are: its components between BeginLoading and EndLoading, then its own code.
class TTranslatedForm : public TForm {
    KV_CLASS(TTranslatedForm, TForm)
public:
    explicit TTranslatedForm(TComponent* AOwner, const AnsiString& DictionaryName = "TestDict")
        : TForm(AOwner) {
        // The translator has to be created before EndLoading. Nothing here asks it to bind, yet
        // the tests find it bound as soon as the constructor returns.
        BeginLoading();
        SetName("frmTranslated");
        // The window and lblTitle share the native text "Title" on purpose. Their rows differ only
        // in the component column, so language 1 must give "Titolo della finestra" here and
        // "Titolo" on the label.
        SetCaption("Title");
        SetBounds(0, 0, 420, 300);
        lblTitle = NewControl<TLabel>(this, this, "lblTitle", 10, 10);
        lblTitle->SetCaption("Title");
        lblHello = NewControl<TLabel>(this, this, "lblHello", 10, 30);
        lblHello->SetCaption("Hello");
        lblHello->SetHint("A hint");
        grpPort = NewControl<TGroupBox>(this, this, "grpPort", 200, 10, 150, 60);
        grpPort->SetCaption("Port");
        cmbItems = NewControl<TComboBox>(this, this, "cmbItems", 10, 80, 120, 22);
        lstItems = NewControl<TListBox>(this, this, "lstItems", 140, 80, 100, 60);
        lstNone = NewControl<TListBox>(this, this, "lstNone", 250, 80, 100, 60);
        cmbHidden = NewControl<TComboBox>(this, this, "cmbHidden", 10, 150, 120, 22);
        // All four lists start with the same items, so any difference between them after a
        // language change comes from the selection or from being hidden.
        for (TStrings* Items : {cmbItems->Items(), lstItems->Items(), lstNone->Items(), cmbHidden->Items()})
            Items->SetCommaText("One,Two,Three");
        // An index needs its items, so it is set after them. lstNone gets none and has to stay at
        // -1.
        cmbItems->SetItemIndex(1);
        lstItems->SetItemIndex(2);
        cmbHidden->SetVisible(false);
        memNotes = NewControl<TMemo>(this, this, "memNotes", 10, 180, 200, 60);
        // The dictionary row reads "Memo text" without the two trailing line breaks. ExpectNative
        // wants the text without them too, even before the first language change.
        memNotes->SetText("Memo text\r\n\r\n");
        // Caption, Hint and Items are targeted in any class that has them, Text in memos alone.
        Translator = NewTranslator(this, DictionaryName,
                                   {{"", "Caption", lxttInclude},
                                    {"", "Hint", lxttInclude},
                                    {"", "Items", lxttInclude},
                                    {"TMemo", "Text", lxttInclude}});
        EndLoading();
    }

    TLabel* lblTitle;
    TLabel* lblHello;
    TGroupBox* grpPort;
    TComboBox* cmbItems;
    TListBox* lstItems;
    TListBox* lstNone;
    TComboBox* cmbHidden;
    TMemo* memNotes;
    TLxTranslator* Translator;
};
KV_PUBLISHED(TTranslatedForm) {}

// Returns copies, so a result can be compared as one value and does not change when the list is
// rewritten.
std::vector<AnsiString> ItemsOf(TStrings* Items) {
    std::vector<AnsiString> Result;
    for (int I = 0; I < Items->Count(); ++I)
        Result.push_back(Items->Strings(I));
    return Result;
}

class Translator : public kvtest::EmbeddedDictionaryTest<TTranslatedDictHost> {
protected:
    // Runs once, before the first test of the suite, so all its tests share these rows. A row
    // changed for one test can alter what another expects.
    static void SetUpTestSuite() {
        // Columns are the native text, the context, the component, then the texts of languages 1
        // and 2. The rows under "Main.cpp" belong to no control: they serve list items and texts
        // written by code. The row whose native text is "lblHello" is a trap, since it would turn
        // that label's Name into "Nome" if names were translated. The byte EA is the letter ê in
        // the Western single-byte code page.
        kvtest::RegisterThreeLanguageForm(
            "TTranslatedDictHost",
            {
                {"Title", "TTranslatedForm", "", "Titolo della finestra", "Titre de la fen\xEAtre"},
                {"Title", "TTranslatedForm", "lblTitle", "Titolo", "Titre"},
                {"Hello", "TTranslatedForm", "lblHello", "Ciao", "Bonjour"},
                {"A hint", "TTranslatedForm", "lblHello", "Un suggerimento", "Une indication"},
                {"Port", "TTranslatedForm", "grpPort", "Porta", "Port"},
                {"One", "Main.cpp", "One", "Uno", "Un"},
                {"Two", "Main.cpp", "Two", "Due", "Deux"},
                {"Three", "Main.cpp", "Three", "Tre", "Trois"},
                {"Memo text", "TTranslatedForm", "memNotes", "Testo", "Texte"},
                {"Ready", "Main.cpp", "Ready", "Pronto", "Pr\xEAt"},
                {"lblHello", "TTranslatedForm", "lblHello", "Nome", "Nom"},
                {"Alpha", "Main.cpp", "Alpha", "Alfa", "Alpha"},
                {"Beta", "Main.cpp", "Beta", "Beta", "B\xEAta"},
                {"Gamma", "Main.cpp", "Gamma", "Gamma", "Gamma"},
            });
    }
    void SetUp() override {
        // The base step comes first because the next line already uses Dict.
        EmbeddedDictionaryTest::SetUp();
        // This must match the name the windows pass to their translator. A mismatch would not show
        // in most tests, because an unknown name falls back to the first dictionary.
        Dict->SetDictionaryName("TestDict");
    }

    // Describes a window in language 0. It holds right after loading, after a return from another
    // language and after Close.
    void ExpectNative(TTranslatedForm* F) {
        EXPECT_EQ(F->Caption(), "Title");
        EXPECT_EQ(F->lblTitle->Caption(), "Title");
        EXPECT_EQ(F->lblHello->Caption(), "Hello");
        EXPECT_EQ(F->lblHello->Hint(), "A hint");
        EXPECT_EQ(F->grpPort->Caption(), "Port");
        EXPECT_EQ(ItemsOf(F->cmbItems->Items()), (std::vector<AnsiString>{"One", "Two", "Three"}));
        EXPECT_EQ(F->memNotes->Text(), "Memo text");
    }
};

TEST_F(Translator, TranslatesWhenLoadedAndAtEveryLanguageChange) {
    auto* F = new TTranslatedForm(nullptr);
    EXPECT_TRUE(F->Translator->IsBound());
    EXPECT_TRUE(Dict->IsOpen()) << "the translator opens its dictionary";
    ExpectNative(F);

    // SetLanguage takes the position of a language in the dictionary: 0 is native, 1 Italian, 2
    // French.
    Dict->SetLanguage(1);
    EXPECT_EQ(F->Caption(), "Titolo della finestra") << "the form's own caption has no component context";
    EXPECT_EQ(F->lblTitle->Caption(), "Titolo");
    EXPECT_EQ(F->lblHello->Caption(), "Ciao");
    EXPECT_EQ(F->lblHello->Hint(), "Un suggerimento");
    EXPECT_EQ(F->lblHello->Name(), "lblHello");
    EXPECT_EQ(F->grpPort->Caption(), "Porta");
    EXPECT_EQ(ItemsOf(F->lstItems->Items()), (std::vector<AnsiString>{"Uno", "Due", "Tre"}));
    // Translating a list rewrites its strings, which must not cost it its selection: 1 and 2
    // survive, and a list without a selection does not gain one.
    EXPECT_EQ(F->cmbItems->ItemIndex(), 1);
    EXPECT_EQ(F->lstItems->ItemIndex(), 2);
    EXPECT_EQ(F->lstNone->ItemIndex(), -1);
    EXPECT_EQ(F->memNotes->Text(), "Testo");

    Dict->SetLanguage(2);
    EXPECT_EQ(F->Caption(), "Titre de la fen\xEAtre");
    EXPECT_EQ(F->lblHello->Caption(), "Bonjour");
    EXPECT_EQ(ItemsOf(F->cmbItems->Items()), (std::vector<AnsiString>{"Un", "Deux", "Trois"}));

    // Round 0 goes through language 1, round 1 through language 2 and round 2 through language 1
    // again, each time back to 0. Native texts must survive repeated trips, including "Port",
    // whose French text is the same as the native one.
    for (int Round = 0; Round < 3; ++Round) {
        Dict->SetLanguage(Round % 2 == 0 ? 1 : 2);
        Dict->SetLanguage(0);
        ExpectNative(F);
    }
    delete F;
    // The window took its translator with it, and the translator signed off from the dictionary.
    // One still on the list would be reached by the next SetLanguage after it was freed.
    EXPECT_EQ(Dict->GetTranslatorCount(), 0);
}

TEST_F(Translator, HiddenComboKeepsItsItemsUntilItIsShown) {
    // No window exists yet that could open the dictionary, so the test opens it before choosing a
    // language.
    Dict->Open();
    Dict->SetLanguage(1);
    auto* F = new TTranslatedForm(nullptr);
    EXPECT_EQ(F->lblHello->Caption(), "Ciao") << "a window created later binds in the current language";
    EXPECT_EQ(ItemsOf(F->cmbHidden->Items()), (std::vector<AnsiString>{"One", "Two", "Three"}));
    F->cmbHidden->SetVisible(true);
    // The combo box missed language 1 altogether, so its items are still native and translate
    // straight from "One" to "Un".
    Dict->SetLanguage(2);
    EXPECT_EQ(ItemsOf(F->cmbHidden->Items()), (std::vector<AnsiString>{"Un", "Deux", "Trois"}));
    delete F;
}

TEST_F(Translator, TextsWrittenByCodeAreTakenAsNativeAtTheNextChange) {
    auto* F = new TTranslatedForm(nullptr);
    Dict->SetLanguage(1);
    // The global Translate returns "Pronto" in language 1. At the next change that becomes the
    // label's native text, so it stays the same in language 2 and even in language 0.
    F->lblHello->SetCaption(Translate("Ready")); // already translated by the program
    // "Ready" has a row only under "Main.cpp", not under this label. It is found all the same, so
    // a text without a row for its own control can use a row from another context.
    F->lblTitle->SetCaption("Ready");            // written in English
    EXPECT_EQ(F->lblHello->Caption(), "Pronto");
    Dict->SetLanguage(2);
    EXPECT_EQ(F->lblHello->Caption(), "Pronto") << "no row has this native text";
    EXPECT_EQ(F->lblTitle->Caption(), "Pr\xEAt");
    Dict->SetLanguage(0);
    EXPECT_EQ(F->lblHello->Caption(), "Pronto");
    EXPECT_EQ(F->lblTitle->Caption(), "Ready");
    delete F;
}

TEST_F(Translator, NameIsNeverTranslatedEvenWhenAClassIsTargetedWhole) {
    auto* F = new TTranslatedForm(nullptr);
    // The empty property name takes in all of TLabel, and Name is a property as well. With the
    // "lblHello" row in the dictionary, a translated name would show up as "Nome".
    F->Translator->Targets()->Add({"TLabel", "", lxttInclude});
    Dict->SetLanguage(1);
    EXPECT_EQ(F->lblHello->Name(), "lblHello");
    EXPECT_EQ(F->lblHello->Caption(), "Ciao");
    delete F;
}

TEST_F(Translator, CloseBringsTheWindowBackToTheFirstLanguageAndUnbinds) {
    auto* F = new TTranslatedForm(nullptr);
    Dict->SetLanguage(2);
    // Read before Close, to show that Close gives the native texts back to this window alone: the
    // dictionary keeps its language and its automatic translation of other windows.
    int Locale = Dict->ActiveLocale();
    F->Translator->Close();
    ExpectNative(F);
    EXPECT_FALSE(F->Translator->IsBound());
    EXPECT_EQ(Dict->ActiveLocale(), Locale);
    EXPECT_TRUE(Dict->Options().Contains(lxdoAutoTranslate));
    Dict->SetLanguage(1);
    EXPECT_EQ(F->lblHello->Caption(), "Hello") << "an unbound window stays as it is";
    delete F;
}

TEST_F(Translator, UnknownDictionaryNameTakesTheFirstDictionary) {
    auto* F = new TTranslatedForm(nullptr, "NoSuchDictionary");
    // The host's dictionary is the first one and is not called "NoSuchDictionary", so only the
    // fallback can have found it.
    EXPECT_EQ(F->Translator->Dictionary(), Dict);
    Dict->SetLanguage(1);
    EXPECT_EQ(F->lblHello->Caption(), "Ciao");
    delete F;
}

TEST_F(Translator, DictionaryFreedFirstLeavesTheWindowUsable) {
    auto* F = new TTranslatedForm(nullptr);
    Dict->SetLanguage(1);
    // The dictionary goes with its host form, so Dict must not be used from here on. HostForm is
    // set to null so that the fixture holds no pointer to a freed form.
    delete HostForm;
    HostForm = nullptr;
    EXPECT_FALSE(F->Translator->IsBound());
    EXPECT_EQ(F->Translator->Dictionary(), nullptr);
    // With no dictionary, an explicit Translate throws instead of doing nothing. The message is
    // put together from the component names "Translator" and "frmTranslated", so renaming either
    // changes the expected text.
    try {
        F->Translator->Translate();
        FAIL() << "translated without any dictionary";
    } catch (const ELxError& E) {
        EXPECT_EQ(E.Message, "No dictionary has been assigned to the translator component (Translator on "
                             "\"frmTranslated\" form)");
    }
    // Losing the dictionary does not bring the native texts back: the window keeps the last
    // language it showed.
    EXPECT_EQ(F->lblHello->Caption(), "Ciao");
    delete F;
}

TEST_F(Translator, RowsOfAFreedControlAreDropped) {
    // A later control at the same address must not inherit the freed one's native texts.
    auto* F = new TTranslatedForm(nullptr);
    Dict->SetLanguage(1);
    // Rows are matched by address only. The pointer is compared and not followed, which is why the
    // lambda can still be used after the label is deleted.
    auto RowsOf = [F](const TObject* Object) {
        const auto& Table = F->Translator->Table();
        return std::count_if(Table.begin(), Table.end(),
                             [Object](const auto& Row) { return Row.Object == Object; });
    };
    // Kept apart because F->lblHello points to a freed object once the label is deleted.
    TLabel* Label = F->lblHello;
    EXPECT_EQ(RowsOf(Label), 2); // caption and hint
    delete Label;
    EXPECT_EQ(RowsOf(Label), 0);
    // A row left behind for the freed label would make this change write into it. The other label
    // shows that the remaining rows still work.
    Dict->SetLanguage(2);
    EXPECT_EQ(F->lblTitle->Caption(), "Titre");
    delete F;
}

// List boxes whose items carry marks: selections of multi-selection lists and check states. The sorted lists'
// items keep their order in every language, so that each mark stays with its item.
class TMarkedListsForm : public TForm {
    KV_CLASS(TMarkedListsForm, TForm)
public:
    explicit TMarkedListsForm(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("frmMarked");
        SetBounds(0, 0, 460, 100);
        lstMulti = NewControl<TListBox>(this, this, "lstMulti", 10, 10, 80, 60);
        lstMultiSorted = NewControl<TListBox>(this, this, "lstMultiSorted", 100, 10, 80, 60);
        lstMultiNone = NewControl<TListBox>(this, this, "lstMultiNone", 190, 10, 80, 60);
        clbChecks = NewControl<TCheckListBox>(this, this, "clbChecks", 280, 10, 80, 60);
        clbSorted = NewControl<TCheckListBox>(this, this, "clbSorted", 370, 10, 80, 60);
        // Multi-selection and sorting are switched on before the items are added, so the marks are
        // later set on lists in their final order.
        for (TListBox* List : {lstMulti, lstMultiSorted, lstMultiNone})
            List->SetMultiSelect(true);
        // The casts are needed because a braced list in a range-for must hold one type, and
        // TCheckListBox* and TListBox* are two.
        for (TListBox* List : {lstMultiSorted, static_cast<TListBox*>(clbSorted)})
            List->SetSorted(true);
        for (TListBox* List : {lstMulti, lstMultiSorted, lstMultiNone, static_cast<TListBox*>(clbChecks),
                               static_cast<TListBox*>(clbSorted)})
            List->Items()->SetCommaText("Alpha,Beta,Gamma");
        Translator = NewTranslator(this, "TestDict", {{"", "Items", lxttInclude}});
        EndLoading();
    }

    TListBox* lstMulti;
    TListBox* lstMultiSorted;
    TListBox* lstMultiNone;
    TCheckListBox* clbChecks;
    TCheckListBox* clbSorted;
    TLxTranslator* Translator;
};
KV_PUBLISHED(TMarkedListsForm) {}

TEST_F(Translator, ListBoxesKeepTheirSelectionsAndCheckStates) {
    auto* F = new TMarkedListsForm(nullptr);
    // Per item: selected (1) or not (0) in a list box, the check state in a check list box.
    auto MarksOf = [](TListBox* List) {
        std::vector<int> Marks;
        for (int I = 0; I < List->Items()->Count(); ++I) {
            // One function reads both kinds of list: the cast succeeds for check list boxes, whose
            // items have three states, and gives null for plain ones, whose items are 0 or 1.
            auto* Checks = dynamic_cast<TCheckListBox*>(List);
            Marks.push_back(Checks != nullptr ? static_cast<int>(Checks->State(I)) : List->Selected(I));
        }
        return Marks;
    };
    // Marks and ItemIndex are used twice, first to set up the list and then as the expected result
    // in every language.
    struct Case {
        const char* Name;
        TListBox* List;
        std::vector<int> Marks;
        int ItemIndex;
    };
    // In the first case item 1 is the current item but is not selected, while items 0 and 2 are.
    // In a multi-selection list the two are separate, so a translator that restored one from the
    // other would fail here.
    const Case Cases[] = {
        {"multi-selection", F->lstMulti, {1, 0, 1}, 1},
        {"sorted multi-selection", F->lstMultiSorted, {0, 1, 1}, 2},
        {"multi-selection, nothing chosen", F->lstMultiNone, {0, 0, 0}, -1},
        {"check list", F->clbChecks, {cbChecked, cbUnchecked, cbGrayed}, 0},
        {"sorted check list", F->clbSorted, {cbUnchecked, cbChecked, cbChecked}, -1},
    };
    for (const Case& C : Cases) {
        for (int I = 0; I < 3; ++I) {
            if (auto* Checks = dynamic_cast<TCheckListBox*>(C.List))
                Checks->SetState(I, static_cast<TCheckBoxState>(C.Marks[static_cast<size_t>(I)]));
            else
                C.List->SetSelected(I, C.Marks[static_cast<size_t>(I)] != 0);
        }
        // Written after the marks, so that the index is the last thing set before the languages
        // change.
        C.List->SetItemIndex(C.ItemIndex);
    }
    struct Language {
        int Index;
        std::vector<AnsiString> Items;
    };
    // The marks are not set again between languages, so each pass also depends on what the
    // previous change preserved. Language 0 comes last and checks the way back.
    for (const Language& L :
         {Language{1, {"Alfa", "Beta", "Gamma"}}, Language{2, {"Alpha", "B\xEAta", "Gamma"}},
          Language{0, {"Alpha", "Beta", "Gamma"}}}) {
        Dict->SetLanguage(L.Index);
        for (const Case& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + " in language " + std::to_string(L.Index));
            EXPECT_EQ(ItemsOf(C.List->Items()), L.Items);
            EXPECT_EQ(MarksOf(C.List), C.Marks);
            EXPECT_EQ(C.List->ItemIndex(), C.ItemIndex);
        }
    }
    delete F;
}

TEST(LmCenterControl, CentresOverTheParentAndNeverGoesNegative) {
    // This test has no fixture to prepare the application, so it does so itself before creating a
    // window.
    kvtest::EnsureApplication();
    auto* Form = new TForm(nullptr);
    auto* Parent = NewControl<TPanel>(Form, Form, "Parent", 10, 20, 200, 100);
    auto* Small = NewControl<TButton>(Form, Form, "Small", 0, 0, 50, 30);
    // Parent and Small are siblings on the form, so the parent's own position counts: left is 10 +
    // (200 - 50) / 2 = 85 and top is 20 + (100 - 30) / 2 = 55.
    LmCenterControl(Parent, Small);
    EXPECT_EQ(Small->Left(), 10 + 75);
    EXPECT_EQ(Small->Top(), 20 + 35);
    auto* Large = NewControl<TPanel>(Form, Form, "Large", 0, 0, 300, 300);
    // Centring would give 10 + (200 - 300) / 2 = -40 and 20 + (100 - 300) / 2 = -80. Both are
    // raised to 0, so the top left corner stays reachable.
    LmCenterControl(Parent, Large);
    EXPECT_EQ(Large->Left(), 0);
    EXPECT_EQ(Large->Top(), 0);
    delete Form;
}

TEST_F(Translator, EmptyTargetListLeavesTheWindowUnbound) {
    auto* F = new TTranslatedForm(nullptr);
    // The window was bound when it loaded, so it is unbound first. Otherwise the check at the end
    // would see the old binding.
    F->Translator->Unbind();
    // This replaces the constructor's targets. Translate then has nothing to bind, and returns
    // without an exception.
    F->Translator->Targets()->SetDefault();
    F->Translator->Translate();
    EXPECT_FALSE(F->Translator->IsBound());
    delete F;
}

// Right-to-left and multi-byte languages, which the shipped data never has.
KV_DICTIONARY_HOST(TLayoutDictHost)
KV_PUBLISHED(TLayoutDictHost) {}

class TLayoutForm : public TForm {
    KV_CLASS(TLayoutForm, TForm)
public:
    explicit TLayoutForm(TComponent* AOwner, int Scale) : TForm(AOwner) {
        BeginLoading();
        SetName("frmLayout");
        // Without a border the bounds and the client area agree, so the sizes expected below are
        // exact.
        SetBorderStyle(bsNone);
        SetBounds(0, 0, 400, 300);
        lblA = NewControl<TLabel>(this, this, "lblA", 10, 10, 100, 20);
        // With automatic sizing the new caption would change the label's width, and its mirrored
        // position depends on that width.
        lblA->SetAutoSize(false);
        lblA->SetCaption("Hello");
        cmdB = NewControl<TButton>(this, this, "cmdB", 50, 40, 80, 25);
        Pages = NewControl<TPageControl>(this, this, "Pages", 0, 100, 300, 150);
        // The form owns the sheet, but the page control is its parent. cmdOnSheet is therefore
        // placed, and mirrored, inside the sheet.
        Sheet = new TTabSheet(this);
        Sheet->SetName("Sheet");
        Sheet->SetPageControl(Pages);
        cmdOnSheet = NewControl<TButton>(this, Sheet, "cmdOnSheet", 20, 10, 60, 25);
        Translator = NewTranslator(this, "LayoutDict", {{"", "Caption", lxttInclude}});
        // The scale is a percentage: 150 enlarges by half and 100 leaves the size alone.
        Translator->SetMultiByteScale(Scale);
        EndLoading();
    }
    TLabel* lblA;
    TButton* cmdB;
    TPageControl* Pages;
    TTabSheet* Sheet;
    TButton* cmdOnSheet;
    TLxTranslator* Translator;
};
KV_PUBLISHED(TLayoutForm) {}

class TranslatorLayout : public kvtest::EmbeddedDictionaryTest<TLayoutDictHost> {
protected:
    static void SetUpTestSuite() {
        TLxDictionarySource Source;
        // The order of the languages gives the numbers for SetLanguage: 0 native, 1 Arabic, 2
        // Japanese. Code page 1256 is the Windows one for Arabic, and 932 is the double-byte one
        // for Japanese.
        Source.Languages.push_back(
            std::make_unique<TLxLanguage>(0, 0, 1252, "", "Native", "Native", "", 0, 2));
        Source.Languages.push_back(
            std::make_unique<TLxLanguage>(1, 1, 1256, "", "Arabic", "Arabic", "", 0, 0));
        Source.Languages.push_back(
            std::make_unique<TLxLanguage>(17, 1, 932, "", "Japanese", "Japanese", "", 0, 0));
        // The two texts belong to languages 1 and 2, since language 0 is the native text itself.
        // cmdB has no row, yet it has to move with the layout.
        Source.Rows.push_back({"Hello", "TLayoutForm", "lblA", {"marhaban", "konnichiwa"}});
        kvtest::RegisterFormResource("TLayoutDictHost",
                                     kvtest::DictionaryFormBytes("TLayoutDictHost", Source));
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        Dict->SetDictionaryName("LayoutDict");
    }
};

TEST_F(TranslatorLayout, RightToLeftLanguageMirrorsEachControlOnceAndBack) {
    auto* F = new TLayoutForm(nullptr, 100);
    // The widths are read before the change because the expected positions are worked out from
    // them.
    const int Width = F->ClientWidth();
    const int SheetWidth = F->Sheet->ClientWidth();
    const int SheetLeft = F->Sheet->Left();
    Dict->SetLanguage(1);
    EXPECT_EQ(F->lblA->Caption(), "marhaban");
    EXPECT_TRUE(F->Translator->Mirrored());
    // A mirrored left edge is the parent's client width less the control's width less its old left
    // edge. With a client width of 400, lblA goes from 10 to 290. cmdOnSheet uses its sheet's
    // width, not the form's.
    EXPECT_EQ(F->lblA->Left(), Width - 100 - 10);
    EXPECT_EQ(F->cmdB->Left(), Width - 80 - 50);
    EXPECT_EQ(F->Pages->Left(), Width - 300 - 0);
    EXPECT_EQ(F->Sheet->Left(), SheetLeft) << "tab sheets stay where their page control puts them";
    EXPECT_EQ(F->cmdOnSheet->Left(), SheetWidth - 60 - 20);
    EXPECT_EQ(F->Left(), 0) << "the host never moves";

    for (int Pass = 0; Pass < 2; ++Pass) { // the same language again moves nothing
        // Mirroring twice cancels out, so a pass that ignored the current state would put lblA
        // back at 10.
        F->Translator->Translate();
        EXPECT_EQ(F->lblA->Left(), Width - 100 - 10);
        EXPECT_EQ(F->cmdOnSheet->Left(), SheetWidth - 60 - 20);
    }

    Dict->SetLanguage(0);
    EXPECT_FALSE(F->Translator->Mirrored());
    EXPECT_EQ(F->lblA->Left(), 10);
    EXPECT_EQ(F->cmdB->Left(), 50);
    EXPECT_EQ(F->Pages->Left(), 0);
    EXPECT_EQ(F->cmdOnSheet->Left(), 20);
    delete F;
}

TEST_F(TranslatorLayout, WritingTheNativeTextsBackLeavesTheLayoutAsTheLanguageLeftIt) {
    auto* F = new TLayoutForm(nullptr, 100);
    const int Width = F->ClientWidth();
    Dict->SetLanguage(1);
    ASSERT_TRUE(F->Translator->Mirrored());
    // Only texts and binding are undone here. Unlike a change to language 0, this leaves the
    // controls mirrored and the Mirrored flag set.
    F->Translator->UnbindAndSetNative();
    EXPECT_FALSE(F->Translator->IsBound());
    EXPECT_EQ(F->lblA->Caption(), "Hello");
    EXPECT_TRUE(F->Translator->Mirrored());
    EXPECT_EQ(F->lblA->Left(), Width - 100 - 10);
    delete F;
}

TEST_F(TranslatorLayout, MultiByteLanguageScalesTheWindowAndBack) {
    auto* F = new TLayoutForm(nullptr, 150);
    int Scaled = 0;
    // Captures the local counter by reference, which works because the window is deleted before
    // the test ends. One call is expected per change of scale: one up, one back.
    F->Translator->OnScale = [&](TObject*, TComponent*) {
        ++Scaled;
    };
    // At 150 percent the width goes from 400 to 600, lblA's left edge from 10 to 15 and cmdB's
    // width from 80 to 120. Going back must give the exact starting numbers, without rounding
    // drift.
    Dict->SetLanguage(2);
    EXPECT_TRUE(F->Translator->Scaled());
    EXPECT_EQ(F->Width(), 600);
    EXPECT_EQ(F->lblA->Left(), 15);
    EXPECT_EQ(F->cmdB->Width(), 120);
    Dict->SetLanguage(0);
    EXPECT_FALSE(F->Translator->Scaled());
    EXPECT_EQ(F->Width(), 400);
    EXPECT_EQ(F->lblA->Left(), 10);
    EXPECT_EQ(Scaled, 2);
    delete F;

    // The language is the same multi-byte one. The scale of 100 alone makes the difference, and
    // Scaled stays false.
    auto* Unscaled = new TLayoutForm(nullptr, 100);
    Dict->SetLanguage(2);
    EXPECT_FALSE(Unscaled->Translator->Scaled());
    EXPECT_EQ(Unscaled->Width(), 400);
    delete Unscaled;
}

// The main window's texts as its form holds them, with the shipped dictionary on it.
class TfrmMain : public TForm {
    KV_CLASS(TfrmMain, TForm)
public:
    explicit TfrmMain(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("frmMain");
        SetCaption("Kestrovane");
        SetBorderStyle(bsSingle);
        SetClientWidth(460);
        SetClientHeight(250);
        // No dictionary called "Dictionary1" exists at this point. lxDict takes that name further
        // down, still before EndLoading, and the test expects the window to be bound.
        Translator = NewTranslator(this, "Dictionary1",
                                   {{"", "Hint", lxttInclude},
                                    {"", "Caption", lxttInclude},
                                    {"", "Items", lxttInclude},
                                    {"", "Filter", lxttInclude},
                                    {"", "Title", lxttInclude},
                                    {"", "Header", lxttInclude}});
        struct Text {
            const char* Name;
            const char* Caption;
            int X, Y;
        };
        // The first entry names its type so that the list's type can be deduced, and the others
        // follow it.
        for (Text T : {Text{"lblSW", "SW ver. :", 12, 12},
                       {"lblDevice", "Device :", 12, 36},
                       {"lblStatus", "Status", 12, 70},
                       {"lbl3dStatusBox", "Idle", 110, 70},
                       {"lblProgress", "Progress", 12, 100},
                       {"lblElapsed", "Elapsed Time:", 12, 130},
                       {"lbl3dProgFile", "No file selected", 12, 160}})
            NewControl<TLabel>(this, this, T.Name, T.X, T.Y)->SetCaption(T.Caption);
        auto* Port = NewControl<TGroupBox>(this, this, "grpComPort", 300, 8, 148, 60);
        Port->SetCaption("Port");
        auto* Ports = NewControl<TComboBox>(this, Port, "cmbxCOMPortSelection", 12, 24, 120, 22);
        Ports->Items()->SetCommaText("COM17,COM18,PCMCIA");
        Ports->SetItemIndex(0);
        struct Button {
            const char* Name;
            const char* Caption;
            int X;
        };
        // The ampersand marks the access key. It is part of the native text, and a translation
        // brings its own, such as "&Uscita" for "E&xit".
        for (Button B : {Button{"cmdProgramAbort", "&Program", 12},
                         {"cmdTool", "&Tools", 100},
                         {"cmdWireless", "&Wireless", 188},
                         {"cmdLogo", "&Logo", 276},
                         {"cmdExit", "E&xit", 364}})
            NewControl<TButton>(this, this, B.Name, B.X, 200, 84, 30)->SetCaption(B.Caption);
        lxDict = new TLxBinaryDictionary(this);
        lxDict->SetName("lxDict");
        lxDict->SetDictionaryName("Dictionary1");
        lxDict->SetSubLanguage(0);
        lxDict->SetLanguage(0);
        lxDict->SetCheckLevel(lxclNone);
        lxDict->SetFileName("Kestrovane.lxd");
        lxDict->SetStorage(lxsEmbedded);
        // The data is read once the dictionary is configured, and before loading ends.
        lxDict->ReadEmbeddedData();
        EndLoading();
    }
    TLxTranslator* Translator;
    TLxBinaryDictionary* lxDict;
};
KV_PUBLISHED(TfrmMain) {}

class MainWindowTexts : public kvtest::GuiTest {};

TEST_F(MainWindowTexts, ShowsEachLanguageAndRendersIt) {
    auto* Main = new TfrmMain(nullptr);
    TLxTranslator* T = Main->Translator;
    EXPECT_TRUE(T->IsBound());
    Main->Show();
    struct Case {
        int Language;
        const char* Name;
        const char* Status;
        const char* Exit;
        const char* Logo;
    };
    // The last case returns to the native texts after two other languages. "&Logo" is the same in
    // all three, so it shows that an unchanged caption is not damaged.
    for (Case C : {Case{1, "it", "Stato", "&Uscita", "&Logo"},
                   {2, "fr", "Etat", "&Quitter", "&Logo"},
                   {0, "en", "Status", "E&xit", "&Logo"}}) {
        Main->lxDict->SetLanguage(C.Language);
        // The form keeps no fields for these controls, so they are looked up by component name.
        EXPECT_EQ(kvtest::FindControl(Main, "lblStatus")->Caption(), C.Status);
        EXPECT_EQ(kvtest::FindControl(Main, "cmdExit")->Caption(), C.Exit);
        EXPECT_EQ(kvtest::FindControl(Main, "cmdLogo")->Caption(), C.Logo);
        kvtest::Settle();
        // The picture is written without being compared, so only the captions above decide the
        // result.
        kvtest::RenderToPng(Main, std::string("dictionary-main-") + C.Name);
    }
    delete Main;
}

} // namespace
