/*
 * Mirrors a list of items and columns into a QTreeWidget that serves as a flat table. The items
 * and columns held here are the master copy: setters change them, then Show, ShowColumns or
 * ShowOrder write the texts, the header or the row order to the widget. Each item points to its
 * own row, so items and rows have to be added, sorted and removed together.
 */
#include "framework/ListView.h"

#include "framework/ListItems.h"
#include "framework/QtText.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

KV_PUBLISHED(TListItem) {}

KV_PUBLISHED(TListColumn) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Width).Default(50);
}

KV_PUBLISHED(TListColumns) {}

KV_PUBLISHED(TCustomListView) {}

KV_PUBLISHED(TListView) {
    KV_PROPERTY(Columns);
    KV_PROPERTY(SortType).Default(stNone);
}

namespace {

bool SortsByText(TSortType Type) {
    return Type == stText || Type == stBoth;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TListItem

TListItem::TListItem() {
    // Any change to the sub-items redraws the whole row. The handlers hold this, so an item has to
    // stay at its address; the owning vector moves only pointers when it grows or is sorted.
    auto Changed = [this] {
        Show();
    };
    FSubItems = std::make_unique<TListItems>(TListItemsView{[Changed](int, const AnsiString&) { Changed(); },
                                                            [Changed](int, const AnsiString&) { Changed(); },
                                                            [Changed](int) { Changed(); }, Changed});
}

TListItem::~TListItem() = default;

TStrings* TListItem::SubItems() const {
    return FSubItems.get();
}

void TListItem::SetCaption(const AnsiString& Value) {
    FCaption = Value;
    Show();
    if (FOwner != nullptr && SortsByText(FOwner->SortType()))
        FOwner->AlphaSort();
}

int TListItem::Index() const {
    if (FOwner == nullptr)
        return -1;
    const auto& Items = FOwner->Items()->FItems;
    for (size_t I = 0; I < Items.size(); ++I)
        if (Items[I].get() == this)
            return static_cast<int>(I);
    return -1;
}

void TListItem::Show() {
    if (FItem == nullptr)
        return;
    FItem->setText(0, AnsiToQString(FCaption));
    for (int I = 0; I < FSubItems->Count(); ++I)
        FItem->setText(I + 1, AnsiToQString(FSubItems->Strings(I)));
    // Blanks the columns left over from a longer sub-item list: when two sub-items shrink to one,
    // column 1 is rewritten above and column 2 is cleared here.
    for (int Column = FSubItems->Count() + 1; Column < FItem->columnCount(); ++Column)
        FItem->setText(Column, {});
}

// ---------------------------------------------------------------------------------------------------------
// TListViewItems

TListItem* TListViewItems::Item(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TListItem* TListViewItems::Add() {
    auto Item = std::make_unique<TListItem>();
    Item->FOwner = &FOwner;
    // The widget appends the row at its end, which matches the push_back below. Add does not sort;
    // a text sort type takes effect when the caption is set.
    Item->FItem = new QTreeWidgetItem(FOwner.Tree());
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

void TListViewItems::Delete(int Index) {
    TListItem* Gone = Item(Index);
    // Deleting a QTreeWidgetItem also takes it out of its tree. This has to come before erase,
    // which frees the TListItem that holds the pointer.
    delete Gone->FItem;
    FItems.erase(FItems.begin() + Index);
}

void TListViewItems::Clear() {
    FOwner.Tree()->clear();
    FItems.clear();
}

void TListViewItems::BeginUpdate() {
    // Only the outermost pair touches the widget: two nested calls take the count from 0 to 2, and
    // painting resumes when EndUpdate brings it back to 0.
    if (FUpdateCount++ == 0)
        FOwner.Tree()->setUpdatesEnabled(false);
}

void TListViewItems::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FOwner.Tree()->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------------------
// TListColumn, TListColumns

void TListColumn::SetCaption(const AnsiString& Value) {
    FCaption = Value;
    Changed();
}

void TListColumn::SetWidth(int Value) {
    FWidth = Value;
    Changed();
}

void TListColumn::Changed() {
    auto* Columns = dynamic_cast<TListColumns*>(Collection());
    if (Columns != nullptr && Columns->ListView() != nullptr)
        Columns->ListView()->ShowColumns();
}

TListColumns::TListColumns(TCustomListView* Owner)
    : TCollection(TListColumn::StaticClassInfo()), FOwner(Owner) {}

TListColumn* TListColumns::Add() {
    auto* Column = static_cast<TListColumn*>(TCollection::Add());
    if (FOwner != nullptr)
        FOwner->ShowColumns();
    return Column;
}

// ---------------------------------------------------------------------------------------------------------
// TCustomListView

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner, new QTreeWidget), FItems(std::make_unique<TListViewItems>(*this)),
      FColumns(std::make_unique<TListColumns>(this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
    Tree()->setRootIsDecorated(false);
    Tree()->setSortingEnabled(false);
    // Qt delivers an item view's mouse events to its viewport, not to the view itself.
    RegisterWidget(Tree()->viewport());
    ShowColumns();
}

TCustomListView::~TCustomListView() {
    FItems->Clear();
}

QTreeWidget* TCustomListView::Tree() const {
    return static_cast<QTreeWidget*>(Widget());
}

// Copies captions and widths into the view's own columns; the caller keeps Value. The last
// ShowColumns also covers a null or empty Value, for which the loop does not run.
void TCustomListView::SetColumns(TListColumns* Value) {
    FColumns->Clear();
    for (int I = 0; Value != nullptr && I < Value->Count(); ++I) {
        TListColumn* Column = FColumns->Add();
        Column->SetCaption(Value->Items(I)->Caption());
        Column->SetWidth(Value->Items(I)->Width());
    }
    ShowColumns();
}

void TCustomListView::ShowColumns() {
    QTreeWidget* T = Tree();
    // The widget keeps one column even when none is defined, so that captions still show, under a
    // hidden header.
    const int Count = std::max(FColumns->Count(), 1);
    T->setColumnCount(Count);
    T->setHeaderHidden(FColumns->Count() == 0);
    QStringList Titles;
    for (int I = 0; I < FColumns->Count(); ++I) {
        Titles.append(AnsiToQString(FColumns->Items(I)->Caption()));
        T->setColumnWidth(I, FColumns->Items(I)->Width());
    }
    T->setHeaderLabels(Titles);
    for (int I = 0; I < FItems->Count(); ++I)
        FItems->Item(I)->Show();
}

void TCustomListView::SetSortType(TSortType Value) {
    // stData sorts once here too, but later caption changes sort again only for stText and stBoth.
    FSortType = Value;
    if (Value != stNone)
        AlphaSort();
}

void TCustomListView::AlphaSort() {
    // A stable sort leaves items whose captions differ only in case in their former order.
    std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(), [](const auto& A, const auto& B) {
        return CompareText(A->Caption(), B->Caption()) < 0;
    });
    ShowOrder();
}

// Puts the widget's rows in the order of the items.
void TCustomListView::ShowOrder() {
    QTreeWidget* T = Tree();
    // takeTopLevelItem detaches a row without deleting it, so the FItem pointers stay valid for
    // the second loop.
    while (T->topLevelItemCount() > 0)
        T->takeTopLevelItem(0);
    for (const auto& Item : FItems->FItems)
        T->addTopLevelItem(Item->FItem);
}
