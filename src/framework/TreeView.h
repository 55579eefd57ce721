// The tree view: nodes of text under one another, optionally kept sorted by text among their siblings.
#pragma once

#include "framework/Controls.h"
#include "framework/ListView.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TCustomTreeView;

class TTreeNode : public TPersistent {
    KV_CLASS(TTreeNode, TPersistent)
public:
    TTreeNode() = default;
    ~TTreeNode() override;

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    TTreeNode* Parent() const { return FParent; }
    bool Expanded() const;
    void SetExpanded(bool Value);
    int Count() const { return static_cast<int>(FChildren.size()); }
    TTreeNode* Item(int Index) const;
    // The node's position when every node of the tree is counted from the first, parents before children.
    int AbsoluteIndex() const;

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    TCustomTreeView* FOwner = nullptr;
    TTreeNode* FParent = nullptr;
    QTreeWidgetItem* FItem = nullptr;
    AnsiString FText;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TCustomTreeView& Owner) : FOwner(Owner) {}

    // Every node of the tree.
    int Count() const;
    // The node at an absolute index; raises EListError beyond the last.
    TTreeNode* Item(int Index) const;
    // A node at the end of the top level.
    TTreeNode* Add(const AnsiString& Text) { return AddChild(nullptr, Text); }
    // The last child of Parent (of the top level for nil).
    TTreeNode* AddChild(TTreeNode* Parent, const AnsiString& Text);
    void Clear();
    // Changes between the two calls are drawn once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TCustomTreeView;
    friend class TTreeNode;
    // Every node, parents before their children.
    std::vector<TTreeNode*> All() const;

    TCustomTreeView& FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;
};

class TCustomTreeView : public TWinControl {
    KV_CLASS(TCustomTreeView, TWinControl)
public:
    explicit TCustomTreeView(TComponent* AOwner);
    ~TCustomTreeView() override;

    TTreeNodes* Items() const { return FItems.get(); }
    TSortType SortType() const { return FSortType; }
    // Any sorting type but stNone sorts every node's children at once.
    void SetSortType(TSortType Value);
    // Sorts the siblings of every level by text (ordinal, case ignored).
    void AlphaSort();

protected:
    bool GreyedWhenDisabled() const override { return true; }

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    QTreeWidget* Tree() const;
    void SortSiblings(std::vector<std::unique_ptr<TTreeNode>>& Nodes, QTreeWidgetItem* Parent);

    std::unique_ptr<TTreeNodes> FItems;
    TSortType FSortType = stNone;
};

class TTreeView : public TCustomTreeView {
    KV_CLASS(TTreeView, TCustomTreeView)
public:
    using TCustomTreeView::TCustomTreeView;
};
