/*
 * Keeps a tree of nodes in step with the items of a QTreeWidget. Each node is owned by its
 * parent's FChildren or by FRoots and points to an item that belongs to the widget, so adding,
 * sorting and clearing act on both sides. Flat indexes are positions in a depth-first walk,
 * parents before children, which All builds anew on each call. Adding or renaming a node sorts the
 * whole tree again when the sort type involves text.
 */
#include "framework/TreeView.h"

#include "framework/QtText.h"
#include "rtl/SysUtils.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

KV_PUBLISHED(TTreeNode) {}
KV_PUBLISHED(TCustomTreeView) {}
KV_PUBLISHED(TTreeView) {
    KV_PROPERTY(SortType).Default(stNone);
}

namespace {

bool SortsByText(TSortType Type) {
    return Type == stText || Type == stBoth;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const AnsiString& Value) {
    FText = Value;
    FItem->setText(0, AnsiToQString(Value));
    if (SortsByText(FOwner->SortType()))
        FOwner->AlphaSort();
}

bool TTreeNode::Expanded() const {
    return FItem->isExpanded();
}

void TTreeNode::SetExpanded(bool Value) {
    FItem->setExpanded(Value);
}

TTreeNode* TTreeNode::Item(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FChildren[static_cast<size_t>(Index)].get();
}

int TTreeNode::AbsoluteIndex() const {
    const std::vector<TTreeNode*> All = FOwner->Items()->All();
    return static_cast<int>(std::find(All.begin(), All.end(), this) - All.begin());
}

// ---------------------------------------------------------------------------------------------------------
// TTreeNodes

std::vector<TTreeNode*> TTreeNodes::All() const {
    std::vector<TTreeNode*> Result;
    // A lambda declared with auto cannot name itself in its own body, so it receives itself as
    // Self. Root A with child B, followed by root C, gives A, B, C at indexes 0, 1, 2.
    auto Add = [&Result](const auto& Self, const std::vector<std::unique_ptr<TTreeNode>>& Nodes) -> void {
        for (const auto& Node : Nodes) {
            Result.push_back(Node.get());
            Self(Self, Node->FChildren);
        }
    };
    Add(Add, FRoots);
    return Result;
}

int TTreeNodes::Count() const {
    return static_cast<int>(All().size());
}

TTreeNode* TTreeNodes::Item(int Index) const {
    // Each call walks the whole tree, so a loop over all nodes by index takes quadratic time;
    // calling All once avoids that.
    const std::vector<TTreeNode*> Nodes = All();
    if (Index < 0 || Index >= static_cast<int>(Nodes.size()))
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return Nodes[static_cast<size_t>(Index)];
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const AnsiString& Text) {
    auto Node = std::make_unique<TTreeNode>();
    Node->FOwner = &FOwner;
    Node->FParent = Parent;
    Node->FText = Text;
    // Constructing the item with a parent appends it there, matching the push_back below.
    Node->FItem = Parent != nullptr ? new QTreeWidgetItem(Parent->FItem) : new QTreeWidgetItem(FOwner.Tree());
    Node->FItem->setText(0, AnsiToQString(Text));
    auto& Siblings = Parent != nullptr ? Parent->FChildren : FRoots;
    Siblings.push_back(std::move(Node));
    // Taken before sorting, after which the last sibling may be another node. Sorting moves the
    // owning pointers and not the nodes, so this address stays valid.
    TTreeNode* Added = Siblings.back().get();
    if (SortsByText(FOwner.SortType()))
        FOwner.AlphaSort();
    return Added;
}

void TTreeNodes::Clear() {
    // Deletes the widget's items, leaving each FItem dangling until the nodes themselves are freed
    // by the next statement.
    FOwner.Tree()->clear();
    FRoots.clear();
}

void TTreeNodes::BeginUpdate() {
    // Pairs may nest: only the outermost one switches the widget's repainting off and on.
    if (FUpdateCount++ == 0)
        FOwner.Tree()->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
    // A surplus EndUpdate is ignored, so the count never falls below 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FOwner.Tree()->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner, new QTreeWidget), FItems(std::make_unique<TTreeNodes>(*this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    Tree()->setHeaderHidden(true);
    Tree()->header()->setMinimumSectionSize(1);
    // Qt delivers a scroll area's mouse events to its viewport, a widget of its own, so that is
    // registered as well.
    RegisterWidget(Tree()->viewport());
}

TCustomTreeView::~TCustomTreeView() {
    FItems->Clear();
}

QTreeWidget* TCustomTreeView::Tree() const {
    return static_cast<QTreeWidget*>(Widget());
}

void TCustomTreeView::SetSortType(TSortType Value) {
    FSortType = Value;
    // Choosing stNone leaves the nodes in their present order.
    if (Value != stNone)
        AlphaSort();
}

void TCustomTreeView::AlphaSort() {
    SortSiblings(FItems->FRoots, nullptr);
}

void TCustomTreeView::SortSiblings(std::vector<std::unique_ptr<TTreeNode>>& Nodes, QTreeWidgetItem* Parent) {
    // Nodes with equal text keep their relative order.
    std::stable_sort(Nodes.begin(), Nodes.end(),
                     [](const auto& A, const auto& B) { return CompareText(A->Text(), B->Text()) < 0; });
    // The widget's items follow the new order; each keeps its children and whether it was expanded.
    std::vector<bool> Expanded;
    for (const auto& Node : Nodes) {
        // Read before the item is detached, because Qt holds the expanded state in the view and
        // drops it on removal.
        Expanded.push_back(Node->FItem->isExpanded());
        if (Parent != nullptr)
            Parent->removeChild(Node->FItem);
        else
            Tree()->takeTopLevelItem(Tree()->indexOfTopLevelItem(Node->FItem));
    }
    // All siblings are detached by now, so appending them one by one reproduces the sorted order.
    for (size_t I = 0; I < Nodes.size(); ++I) {
        QTreeWidgetItem* Item = Nodes[I]->FItem;
        if (Parent != nullptr)
            Parent->addChild(Item);
        else
            Tree()->addTopLevelItem(Item);
        // Takes effect only once the item is back in the widget.
        Item->setExpanded(Expanded[I]);
        SortSiblings(Nodes[I]->FChildren, Item);
    }
}
