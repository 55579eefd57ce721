/*
 * Makes and owns the items of a list: Add creates them from the class fixed at construction, and
 * Delete and Clear destroy them, so pointers handed out earlier go stale.
 */
#include "framework/Collection.h"

#include <algorithm>

KV_PUBLISHED(TCollectionItem) {}

KV_PUBLISHED(TCollection) {}

int TCollectionItem::Index() const {
    if (FCollection == nullptr)
        return -1;
    // Searched on each call, because Delete shifts the positions of later items.
    for (int I = 0; I < FCollection->Count(); ++I)
        if (FCollection->Items(I) == this)
            return I;
    return -1;
}

TCollection::TCollection(const TClassInfo& ItemClass) : FItemClass(ItemClass) {
    // Checked once here, so that the static_cast in Add holds.
    if (!ItemClass.InheritsFrom(TCollectionItem::StaticClassInfo()) || !ItemClass.CanCreate())
        throw EInvalidOperation("Collection items must be creatable TCollectionItem descendants");
}

TCollection::~TCollection() = default;

TCollectionItem* TCollection::Add() {
    auto* Item = static_cast<TCollectionItem*>(FItemClass.Create());
    // Set after creation, so Index gives -1 inside the item's constructor.
    Item->FCollection = this;
    FItems.emplace_back(Item);
    return Item;
}

void TCollection::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TCollectionItem* TCollection::Items(int Index) const {
    CheckIndex(Index);
    return FItems[Index].get();
}

void TCollection::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TCollection::Clear() {
    FItems.clear();
}
