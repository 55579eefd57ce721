// The list view: items with a caption and sub-items, shown in report style under column titles, optionally
// kept sorted by caption.
#pragma once

#include "framework/Collection.h"
#include "framework/Controls.h"
#include "rtl/Strings.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TCustomListView;
class TListItems;

// How list and tree views keep their items in order: stText and stBoth sort by text.
KV_ENUM(TSortType, stNone, stData, stText, stBoth)

class TListItem : public TPersistent {
    KV_CLASS(TListItem, TPersistent)
public:
    TListItem();
    ~TListItem() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    // The texts of the columns after the first.
    TStrings* SubItems() const;
    int Index() const;

private:
    friend class TListViewItems;
    friend class TCustomListView;
    void Show();

    TCustomListView* FOwner = nullptr;
    QTreeWidgetItem* FItem = nullptr;
    AnsiString FCaption;
    std::unique_ptr<TListItems> FSubItems;
};

class TListViewItems {
public:
    explicit TListViewItems(TCustomListView& Owner) : FOwner(Owner) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index out of range.
    TListItem* Item(int Index) const;
    TListItem* Add();
    void Delete(int Index);
    void Clear();
    // Changes between the two calls are drawn once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TCustomListView;
    friend class TListItem;
    TCustomListView& FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

class TListColumn : public TCollectionItem {
    KV_CLASS(TListColumn, TCollectionItem)
public:
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

private:
    void Changed();
    AnsiString FCaption;
    int FWidth = 50;
};

class TListColumns : public TCollection {
    KV_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TCustomListView* Owner = nullptr);
    TListColumn* Items(int Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
    TListColumn* Add();
    TCustomListView* ListView() const { return FOwner; }

private:
    TCustomListView* FOwner;
};

class TCustomListView : public TWinControl {
    KV_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* AOwner);
    ~TCustomListView() override;

    TListViewItems* Items() const { return FItems.get(); }
    TListColumns* Columns() const { return FColumns.get(); }
    void SetColumns(TListColumns* Value);
    TSortType SortType() const { return FSortType; }
    // Any sorting type but stNone sorts the items at once.
    void SetSortType(TSortType Value);
    // Sorts the items by caption (ordinal, case ignored).
    void AlphaSort();

protected:
    bool GreyedWhenDisabled() const override { return true; }

private:
    friend class TListItem;
    friend class TListViewItems;
    friend class TListColumn;
    friend class TListColumns;
    QTreeWidget* Tree() const;
    void ShowColumns();
    void ShowOrder();

    std::unique_ptr<TListViewItems> FItems;
    std::unique_ptr<TListColumns> FColumns;
    TSortType FSortType = stNone;
};

class TListView : public TCustomListView {
    KV_CLASS(TListView, TCustomListView)
public:
    using TCustomListView::TCustomListView;
};
