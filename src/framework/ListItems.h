// Framework-internal: the items of list and combo boxes, which pass each change to the widget as it happens.
#pragma once

#include "rtl/Strings.h"

#include <functional>

// What the widget does for each kind of change.
struct TListItemsView {
    std::function<void(int Index, const AnsiString& S)> Inserted;
    std::function<void(int Index, const AnsiString& S)> Replaced;
    std::function<void(int Index)> Deleted;
    // Cleared or reordered: the widget takes all items anew.
    std::function<void()> Reset;
};

// One widget operation per changed item, so that filling or translating a long list stays linear.
class TListItems : public TStringList {
public:
    explicit TListItems(TListItemsView View) : FView(std::move(View)) {}

    int Add(const AnsiString& S) override;
    void Insert(int Index, const AnsiString& S) override;
    void Put(int Index, const AnsiString& S) override;
    void Delete(int Index) override;
    void Clear() override;
    // Reorders every item, also when sorting is turned back on through the string list itself.
    void Sort() override;

private:
    TListItemsView FView;
};
