// Collections: owned lists of persistent items of one class, streamed as collection values.
#pragma once

#include "framework/Persistent.h"

#include <memory>
#include <vector>

class TCollection;

class TCollectionItem : public TPersistent {
    KV_CLASS(TCollectionItem, TPersistent)
public:
    TCollection* Collection() const { return FCollection; }
    int Index() const;

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
};

class TCollection : public TPersistent {
    KV_CLASS(TCollection, TPersistent)
public:
    // ItemClass must derive from TCollectionItem and be creatable without arguments.
    explicit TCollection(const TClassInfo& ItemClass);
    ~TCollection() override;

    const TClassInfo& ItemClass() const { return FItemClass; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Items and Delete raise EListError for an index out of range.
    TCollectionItem* Items(int Index) const;
    TCollectionItem* Add();
    void Delete(int Index);
    void Clear();

private:
    void CheckIndex(int Index) const;

    const TClassInfo& FItemClass;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
};
