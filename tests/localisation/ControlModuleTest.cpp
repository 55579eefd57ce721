// The control module: the texts of grids, outlines, list views and tree views that the translator's property
// walk does not reach, in each language, and the status bar's panels when the reading order changes.
#include "framework/Grids.h"
#include "framework/ListView.h"
#include "framework/Outline.h"
#include "framework/StatusBar.h"
#include "framework/StdCtrls.h"
#include "framework/TreeView.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxControlModule.h"
#include "localisation/LxTranslator.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

using kvtest::NewControl;

// The fixture below takes this class as its template argument, and its dictionary is registered
// under the same name as text, so a rename has to change both.
KV_DICTIONARY_HOST(TControlModuleHost)
KV_PUBLISHED(TControlModuleHost) {}

// Holds one control of each kind the module handles, plus a label and a status bar that it must
// leave to others when translating. The helper methods flatten the controls' contents into lists
// of texts, so that a test can compare a whole control in one line.
class TControlsForm : public TForm {
    KV_CLASS(TControlsForm, TForm)
public:
    // Targets selects the translator's properties; every control starts with the same English texts.
    TControlsForm(std::initializer_list<TLxTargetProperty> Targets, TSortType Sorting = stText)
        : TForm(nullptr) {
        // The controls, the translator's dictionary name and its targets are all set between
        // BeginLoading and EndLoading, so the translator is complete by the time loading ends.
        BeginLoading();
        SetName("frmControls");
        SetBounds(0, 0, 560, 330);
        grdPrices = NewControl<TStringGrid>(this, this, "grdPrices", 10, 10, 270, 100);
        grdPrices->SetColCount(3);
        grdPrices->SetRowCount(3);
        // The same words stand in the title cells and in the inner cells, so a test can see that
        // the position decides what is translated, not the text.
        const char* const Cells[3][3] = {
            {"Name", "One", "Two"}, {"Three", "One", "Two"}, {"Two", "One", "Three"}};
        for (int Row = 0; Row < 3; ++Row)
            for (int Col = 0; Col < 3; ++Col)
                grdPrices->SetCells(Col, Row, Cells[Row][Col]);
        outTopics = NewControl<TOutline>(this, this, "outTopics", 290, 10, 260, 100);
        // Leading tabs give the level: "One" is at level 1, "Two" at 2, "Three" at 3 and "Name" at
        // 1 again.
        outTopics->Lines()->SetText("One\n\tTwo\n\t\tThree\nName\n");
        lvwParts = NewControl<TListView>(this, this, "lvwParts", 10, 120, 270, 100);
        lvwParts->Columns()->Add()->SetCaption("Name");
        lvwParts->Columns()->Add()->SetCaption("Note");
        for (const char* Caption : {"Two", "One", "Three"}) {
            TListItem* Item = lvwParts->Items()->Add();
            Item->SetCaption(Caption);
            // The comparison goes through AnsiString because comparing two char pointers would
            // compare addresses. "One" gets the sub-item "Two", the other items get "One".
            Item->SubItems()->Add(Caption == AnsiString("One") ? "Two" : "One");
        }
        lvwParts->SetSortType(Sorting);
        tvwTree = NewControl<TTreeView>(this, this, "tvwTree", 290, 120, 260, 100);
        TTreeNode* Root = tvwTree->Items()->Add("Two");
        // The inner call puts "Three" under "Two" and the outer one puts "One" under "Three",
        // giving a chain of three levels.
        tvwTree->Items()->AddChild(tvwTree->Items()->AddChild(Root, "Three"), "One");
        tvwTree->Items()->Add("Name");
        // Items 0 and 1 are "Two" and "Three" only while the tree is unsorted. Sorting moves
        // "Name" to the front, so the nodes have to be expanded before the sort type is set.
        tvwTree->Items()->Item(0)->SetExpanded(true);
        tvwTree->Items()->Item(1)->SetExpanded(true);
        tvwTree->SetSortType(Sorting);
        // A tree without nodes, to check that the module still answers for it.
        tvwEmpty = NewControl<TTreeView>(this, this, "tvwEmpty", 10, 230, 100, 60);
        stbStatus = NewControl<TStatusBar>(this, this, "stbStatus");
        for (TAlignment Alignment : {taLeftJustify, taCenter, taRightJustify}) {
            TStatusPanel* Panel = stbStatus->Panels()->Add();
            Panel->SetText("One");
            Panel->SetWidth(180);
            Panel->SetAlignment(Alignment);
        }
        lblPlain = NewControl<TLabel>(this, this, "lblPlain", 120, 240);
        lblPlain->SetCaption("One");
        Translator = new TLxTranslator(this);
        Translator->SetName("Translator");
        Translator->SetDictionaryName("TestDict");
        for (const TLxTargetProperty& Target : Targets)
            Translator->Targets()->Add(Target);
        EndLoading();
    }

    // Cells come row by row, so cell (Col, Row) is at Row * 3 + Col; index 3 is the left cell of
    // the second row.
    std::vector<AnsiString> GridCells() const {
        std::vector<AnsiString> Result;
        for (int Row = 0; Row < 3; ++Row)
            for (int Col = 0; Col < 3; ++Col)
                Result.push_back(grdPrices->Cells(Col, Row));
        return Result;
    }
    std::vector<AnsiString> OutlineLines() const {
        std::vector<AnsiString> Result;
        // Outline items count from 1, unlike the rows, list items and nodes in the other helpers.
        for (int I = 1; I <= outTopics->ItemCount(); ++I)
            Result.push_back(outTopics->Items(I)->Text() + "@" +
                             std::to_string(outTopics->Items(I)->Level()));
        return Result;
    }
    // Caption, then sub-items, per item in the list's order.
    std::vector<AnsiString> ListItems() const {
        std::vector<AnsiString> Result;
        for (int I = 0; I < lvwParts->Items()->Count(); ++I)
            Result.push_back(lvwParts->Items()->Item(I)->Caption() + "/" +
                             lvwParts->Items()->Item(I)->SubItems()->Strings(0));
        return Result;
    }
    // Gives each node as "parent>text", or the text alone for a root, so a test sees both the
    // order and the nesting.
    std::vector<AnsiString> TreeNodes() const {
        std::vector<AnsiString> Result;
        for (int I = 0; I < tvwTree->Items()->Count(); ++I) {
            TTreeNode* Node = tvwTree->Items()->Item(I);
            Result.push_back((Node->Parent() != nullptr ? Node->Parent()->Text() + ">" : AnsiString()) +
                             Node->Text());
        }
        return Result;
    }

    // The constructor creates these controls with the form as owner, so the form frees them and
    // nothing deletes them here.
    TStringGrid* grdPrices;
    TOutline* outTopics;
    TListView* lvwParts;
    TTreeView* tvwTree;
    TTreeView* tvwEmpty;
    TStatusBar* stbStatus;
    TLabel* lblPlain;
    TLxTranslator* Translator;
};
KV_PUBLISHED(TControlsForm) {}

using Texts = std::vector<AnsiString>;

class ControlModule : public kvtest::EmbeddedDictionaryTest<TControlModuleHost> {
protected:
    static void SetUpTestSuite() {
        // The last two texts of a row belong to languages 1 and 2; language 0 is the English
        // original. "Name" is entered under the form and its grid, yet the tests expect it
        // translated in the outline and the tree as well.
        kvtest::RegisterThreeLanguageForm("TControlModuleHost",
                                          {
                                              {"One", "Main.cpp", "One", "Uno", "Un"},
                                              {"Two", "Main.cpp", "Two", "Due", "Deux"},
                                              {"Three", "Main.cpp", "Three", "Tre", "Trois"},
                                              {"Name", "TControlsForm", "grdPrices", "Nome", "Nom"},
                                          });
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        // The name has to match the one the form gives its translator, since that is how the
        // translator finds this dictionary. The base SetUp runs first.
        Dict->SetDictionaryName("TestDict");
    }
};

TEST_F(ControlModule, TranslatesTitleCellsLinesItemsAndNodesInEachLanguage) {
    TControlsForm F({{"", "Cells", lxttInclude}, {"", "Lines", lxttInclude}, {"", "Items", lxttInclude}});
    Dict->SetLanguage(1);
    // The left column and the top row: the crossing cell once; the other cells stay.
    EXPECT_EQ(F.GridCells(), (Texts{"Nome", "Uno", "Due", "Tre", "One", "Two", "Due", "One", "Three"}));
    EXPECT_EQ(F.OutlineLines(), (Texts{"Uno@1", "Due@2", "Tre@3", "Nome@1"}));
    EXPECT_EQ(F.outTopics->Lines()->Strings(1), "\tDue") << "a node keeps its level in the lines";
    // Every item is translated while the order stays, and then the list is sorted anew.
    EXPECT_EQ(F.ListItems(), (Texts{"Due/Uno", "Tre/Uno", "Uno/Due"}));
    // The sort type must be the same after the translation as before, whatever happens to the
    // order in between.
    EXPECT_EQ(F.lvwParts->SortType(), stText);
    EXPECT_EQ(F.TreeNodes(), (Texts{"Due", "Due>Tre", "Tre>Uno", "Nome"}));
    EXPECT_EQ(F.lblPlain->Caption(), "One") << "a label is left to the translator, whose targets skip it";

    // This switch starts from Italian texts, not from the English ones, so the module must still
    // find the right entry for each text.
    Dict->SetLanguage(2);
    EXPECT_EQ(F.GridCells(), (Texts{"Nom", "Un", "Deux", "Trois", "One", "Two", "Deux", "One", "Three"}));
    EXPECT_EQ(F.ListItems(), (Texts{"Deux/Un", "Trois/Un", "Un/Deux"}));
    EXPECT_EQ(F.TreeNodes(), (Texts{"Deux", "Deux>Trois", "Trois>Un", "Nom"}));
    kvtest::RenderToPng(&F, "control-module-fr");

    // Back in English the texts must equal the originals, but sorted: "Name" now comes before
    // "Two", although the tree was filled the other way round.
    Dict->SetLanguage(0);
    EXPECT_EQ(F.GridCells(), (Texts{"Name", "One", "Two", "Three", "One", "Two", "Two", "One", "Three"}));
    EXPECT_EQ(F.OutlineLines(), (Texts{"One@1", "Two@2", "Three@3", "Name@1"}));
    EXPECT_EQ(F.ListItems(), (Texts{"One/Two", "Three/One", "Two/One"}));
    EXPECT_EQ(F.TreeNodes(), (Texts{"Name", "Two", "Two>Three", "Three>One"}));
}

TEST_F(ControlModule, AnswersForItsFourKindsAlsoWhenTheTargetsSkipThem) {
    // Only captions are targets, and without sorting the list keeps the order of filling, so its
    // first item is "Two/One".
    TControlsForm F({{"", "Caption", lxttInclude}}, stNone);
    Dict->SetLanguage(1);
    EXPECT_EQ(F.GridCells()[0], "Name");
    EXPECT_EQ(F.ListItems()[0], "Two/One");
    TLxControlModule Module(nullptr);
    // The result says whether the module is responsible for a component, not whether a text
    // changed. Its four kinds answer true even when empty or not selected; for the others false
    // leaves the work to the translator.
    const struct {
        TComponent* Component;
        bool Handled;
    } Cases[] = {{F.grdPrices, true}, {F.outTopics, true}, {F.lvwParts, true},   {F.tvwTree, true},
                 {F.tvwEmpty, true},  {F.lblPlain, false}, {F.stbStatus, false}, {&F, false}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Module.TranslateComponent(*F.Translator, Case.Component), Case.Handled)
            << Case.Component->Name();
    EXPECT_EQ(F.GridCells()[0], "Name") << "nothing selected, nothing translated";
    // The translator itself changed the label, because "Caption" is among the targets in this
    // test.
    EXPECT_EQ(F.lblPlain->Caption(), "Uno");
}

TEST_F(ControlModule, ReadingOrderSwapsLeftAndRightPanelsOfStatusBarsOnly) {
    TControlsForm F({{"", "Caption", lxttInclude}});
    TLxControlModule Module(nullptr);
    // Reads the alignments anew on each call, so the same lambda serves before and after the
    // second swap.
    auto Alignments = [&] {
        std::vector<TAlignment> Result;
        for (int I = 0; I < F.stbStatus->Panels()->Count(); ++I)
            Result.push_back(F.stbStatus->Panels()->Items(I)->Alignment());
        return Result;
    };
    // The panels keep their places and the centred one its alignment; left and right change over.
    // The change is its own inverse, so a second call must restore the starting order.
    EXPECT_TRUE(Module.ChangeComponentReadingOrder(*F.Translator, F.stbStatus));
    EXPECT_EQ(Alignments(), (std::vector<TAlignment>{taRightJustify, taCenter, taLeftJustify}));
    kvtest::RenderToPng(&F, "control-module-status-swapped");
    EXPECT_TRUE(Module.ChangeComponentReadingOrder(*F.Translator, F.stbStatus));
    EXPECT_EQ(Alignments(), (std::vector<TAlignment>{taLeftJustify, taCenter, taRightJustify}));
    // A list view is among the kinds this module translates, but for the reading order it answers
    // false.
    EXPECT_FALSE(Module.ChangeComponentReadingOrder(*F.Translator, F.lvwParts));
}

} // namespace
