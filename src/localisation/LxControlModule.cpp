/*
 * Translates, mirrors and realigns controls whose texts or positions need handling of their own.
 * Each entry point recognises its controls by dynamic_cast and returns true when it has dealt with
 * the component, false when the kind is not its own. Translation first asks the translator's
 * targets whether the property is selected, then walks the cells, lines, items or nodes and
 * replaces each text with the translator's answer. Updates and sorting suspended during a walk are
 * restored by small guard objects, also when an exception leaves it.
 */
#include "localisation/LxControlModule.h"

#include "framework/ComCtrls.h"
#include "framework/Grids.h"
#include "framework/ListView.h"
#include "framework/Outline.h"
#include "framework/StatusBar.h"
#include "framework/TreeView.h"
#include "localisation/LxTargets.h"
#include "localisation/LxTranslator.h"

KV_PUBLISHED(TLxControlModule) {}

namespace {

bool Selected(TLxTranslator& Translator, TComponent* Component, const char* PropertyName) {
    // Without a targets list nothing counts as selected, so none of these controls is translated.
    return Translator.Targets() != nullptr &&
           Translator.Targets()->IsPropertyInTargets(Component->ClassName(), PropertyName);
}

// The fixed columns top to bottom, then the rest of the fixed rows left to right: every title cell once.
void TranslateGrid(TLxTranslator& Translator, TStringGrid& Grid) {
    auto Cell = [&](int Col, int Row) {
        Grid.SetCells(Col, Row,
                      Translator.DoTranslateContextString(&Grid, Grid.Name(), "Cells", Grid.Cells(Col, Row)));
    };
    for (int Col = 0; Col < Grid.FixedCols(); ++Col)
        for (int Row = 0; Row < Grid.RowCount(); ++Row)
            Cell(Col, Row);
    // Starting after the fixed columns keeps the corner from being translated twice, when the
    // second lookup would get an already translated text. With one fixed column, one fixed row and
    // a 3 by 3 grid the order is (0,0), (0,1), (0,2), then (1,0), (2,0).
    for (int Row = 0; Row < Grid.FixedRows(); ++Row)
        for (int Col = Grid.FixedCols(); Col < Grid.ColCount(); ++Col)
            Cell(Col, Row);
}

void TranslateOutline(TLxTranslator& Translator, TCustomOutline& Outline) {
    Outline.BeginUpdate();
    struct TEnd {
        TCustomOutline& O;
        ~TEnd() { O.EndUpdate(); }
    } End{Outline};
    // Outline items are numbered from 1 to ItemCount inclusive, unlike the lists below.
    for (int I = 1; I <= Outline.ItemCount(); ++I) {
        TOutlineNode* Node = Outline.Items(I);
        Node->SetText(Translator.DoTranslateContextString(&Outline, Outline.Name(), "Lines", Node->Text()));
    }
}

// Translating with the sorting off keeps every item at its index; the sorting comes back afterwards, also
// after a failure.
template <class View, class Items, class Translate>
void WithoutSorting(View& Control, Items& List, Translate Each) {
    const TSortType Sorting = Control.SortType();
    List.BeginUpdate();
    struct TRestore {
        View& V;
        Items& L;
        TSortType S;
        ~TRestore() {
            // The sort type returns before EndUpdate, so the re-sorting still falls within the
            // update block.
            V.SetSortType(S);
            L.EndUpdate();
        }
    } Restore{Control, List, Sorting};
    // The guard already exists here, so a failure from this line on also restores the sort type.
    // With sorting left on, a new caption could move its item and the index loop would skip one or
    // meet another twice.
    Control.SetSortType(stNone);
    Each();
}

void TranslateListView(TLxTranslator& Translator, TCustomListView& View) {
    WithoutSorting(View, *View.Items(), [&] {
        for (int I = 0; I < View.Items()->Count(); ++I) {
            TListItem* Item = View.Items()->Item(I);
            // The context object is the item rather than the view, while the component name is the
            // view's. Captions and sub-items are looked up under different property names, though
            // the single target "Items" selects both.
            Item->SetCaption(
                Translator.DoTranslateContextString(Item, View.Name(), "Caption", Item->Caption()));
            TStrings* Sub = Item->SubItems();
            for (int J = 0; J < Sub->Count(); ++J)
                Sub->Put(J, Translator.DoTranslateContextString(Item, View.Name(), "Items", Sub->Strings(J)));
        }
    });
    View.Repaint();
}

void TranslateTreeView(TLxTranslator& Translator, TCustomTreeView& View) {
    // An empty tree returns before its sorting and update state are touched.
    if (View.Items()->Count() == 0)
        return;
    WithoutSorting(View, *View.Items(), [&] {
        for (int I = 0; I < View.Items()->Count(); ++I) {
            TTreeNode* Node = View.Items()->Item(I);
            Node->SetText(Translator.DoTranslateContextString(&View, View.Name(), "Items", Node->Text()));
        }
    });
}

} // namespace

bool TLxControlModule::TranslateComponent(TLxTranslator& Translator, TComponent* Component) {
    if (auto* Grid = dynamic_cast<TStringGrid*>(Component)) {
        if (Selected(Translator, Component, "Cells"))
            TranslateGrid(Translator, *Grid);
        // True even when the targets leave the property out: the control belongs to this module,
        // whether or not its texts were changed. The three branches below follow the same rule.
        return true;
    }
    if (auto* Outline = dynamic_cast<TCustomOutline*>(Component)) {
        if (Selected(Translator, Component, "Lines"))
            TranslateOutline(Translator, *Outline);
        return true;
    }
    if (auto* List = dynamic_cast<TCustomListView*>(Component)) {
        if (Selected(Translator, Component, "Items"))
            TranslateListView(Translator, *List);
        return true;
    }
    if (auto* Tree = dynamic_cast<TCustomTreeView*>(Component)) {
        if (Selected(Translator, Component, "Items"))
            TranslateTreeView(Translator, *Tree);
        return true;
    }
    return false;
}

bool TLxControlModule::FlipControl(TLxTranslator&, TControl* Control, TLxBidirectionalState& State) {
    if (dynamic_cast<TTabSheet*>(Control) != nullptr)
        return true;
    // Only the direct parent is examined, so a control inside a panel on a tab sheet gets false
    // here.
    auto* Sheet = dynamic_cast<TTabSheet*>(Control->Parent());
    if (Sheet == nullptr)
        return false;
    // Only once: moving an already mirrored control again would put it back at every later pass.
    if (State.Flipped)
        return true;
    State.Flipped = true;
    TPageControl* Pages = Sheet->PageControl();
    TTabSheet* Active = Pages != nullptr ? Pages->ActivePage() : nullptr;
    // The sheet's own width serves only when there is no page control or no active page.
    int Width = Active != nullptr ? Active->ClientWidth() : Sheet->ClientWidth();
    // The gap on the left becomes the gap on the right: in a width of 400, a control 100 wide at
    // 20 moves to 400 - 100 - 20 = 280.
    Control->SetLeft(Width - Control->Width() - Control->Left());
    return true;
}

bool TLxControlModule::ChangeComponentReadingOrder(TLxTranslator&, TComponent* Component) {
    auto* Bar = dynamic_cast<TStatusBar*>(Component);
    if (Bar == nullptr)
        return false;
    for (int I = 0; I < Bar->Panels()->Count(); ++I) {
        TStatusPanel* Panel = Bar->Panels()->Items(I);
        // The else matters: two separate tests would turn a left panel right and straight back
        // again. Centred panels keep their alignment.
        if (Panel->Alignment() == taLeftJustify)
            Panel->SetAlignment(taRightJustify);
        else if (Panel->Alignment() == taRightJustify)
            Panel->SetAlignment(taLeftJustify);
    }
    return true;
}

void LxRegisterControlModule() {
    // Does nothing while the module list does not exist. The module gets no owner component, as it
    // is handed over in a unique_ptr.
    if (Modules != nullptr)
        Modules->Add(std::make_unique<TLxControlModule>(nullptr));
}
