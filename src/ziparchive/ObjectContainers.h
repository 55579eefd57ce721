// Lists of objects that may own them, kept in insertion order or sorted by a derived class's order, and a
// stream over a caller's fixed memory block.
#pragma once

#include "framework/Persistent.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <vector>

class TObjectList : public TPersistent {
    KV_CLASS(TObjectList, TPersistent)
public:
    static constexpr int kMaxCount = 0x1FFFFFFE;

    TObjectList() = default;
    TObjectList(bool OwnsItems, int Capacity);
    // Loads the list from the file (LoadFromStream); when that fails, nothing read is left behind.
    explicit TObjectList(const AnsiString& FileName);
    ~TObjectList() override;

    // The list's own virtual operations, declared in the order of its slots.
protected:
    [[noreturn]] virtual void Error(int Index) const;
    virtual void Grow();

public:
    virtual void Put(int Index, TObject* Item);

protected:
    virtual void FreeItem(TObject* Item);

public:
    virtual int AddObject(TObject* Item);
    // Forgets every item without freeing it.
    virtual void Clear();
    virtual int IndexOf(TObject* Item) const;
    virtual void Insert(int Index, TObject* Item);
    // Reads what WriteData wrote and adds each object, all or nothing: data that fails before its count
    // leaves the list as it was. An empty list takes the owns-items flag from the data; a list that holds
    // items keeps its own. The objects a list that does not own them reads are the caller's to free.
    virtual void ReadData(TStream& Stream);
    // The owns-items flag (1 byte), the count (4 bytes) and every item as WriteObjectToStream writes it.
    virtual void WriteData(TStream& Stream);
    virtual TObject* First() const;
    virtual TObject* Last() const;
    // The item after (Forward) or before Item; with no Item the first or last.
    virtual TObject* Next(TObject* Item, bool Forward) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    int Capacity() const { return FCapacity; }
    bool OwnsItems() const { return FOwnsItems; }
    void SetOwnsItems(bool Value) { FOwnsItems = Value; }

    TObject* Get(int Index) const;
    TObject* operator[](int Index) const { return Get(Index); }
    void Move(int From, int To);
    void Delete(int Index);
    void FreeAt(int Index);
    void FreeObject(TObject* Item);
    void FreeAll();
    void DeleteAll() { Clear(); }
    void Pack();
    void SetCapacity(int Value);
    void SetCount(int Value);

    void ForEach(const std::function<void(TObject*)>& Action) const;
    TObject* FirstThat(const std::function<bool(TObject*)>& Test) const;
    TObject* LastThat(const std::function<bool(TObject*)>& Test) const;

    // A component stream keeps a list that is not empty as the binary value "ObjectContainer".
    void DefineProperties(TFiler& Filer) override;
    // WriteData into a new file, and ReadData from a file.
    void SaveToStream(const AnsiString& FileName);
    void LoadFromStream(const AnsiString& FileName);

protected:
    // Room in the item array for Bytes bytes of items; EOutOfMemory when memory runs out, the array as it
    // was.
    void Allocate(size_t Bytes);
    void CheckIndex(int Index, int Limit) const;
    std::vector<TObject*> FItems;

private:
    [[noreturn]] void NotInList(TObject* Item) const;
    int FCapacity = 0;
    bool FOwnsItems = true;
};

class TSortedObjectList : public TObjectList {
    KV_CLASS(TSortedObjectList, TObjectList)
public:
    explicit TSortedObjectList(TDuplicates Duplicates) : FDuplicates(Duplicates) {}

    TDuplicates Duplicates() const { return FDuplicates; }
    // Places the item by its key; Index is ignored. A found key is dropped (dupIgnore), refused
    // (dupError) or inserted before the equal ones (dupAccept).
    void Insert(int Index, TObject* Item) override;
    int AddObject(TObject* Item) override;
    int IndexOf(TObject* Item) const override;
    void Put(int Index, TObject* Item) override;
    // The duplicates mode (1 byte) before the list's own data.
    void WriteData(TStream& Stream) override;
    void ReadData(TStream& Stream) override;

    // The sorted list's virtual operations, after the inherited ones.
protected:
    virtual TObject* KeyOf(TObject* Item) const { return Item; }
    // Negative when Key1 orders before Key2.
    virtual int Compare(TObject* Key1, TObject* Key2) const = 0;

public:
    // Binary search; answers whether the key was found and sets Index to the lower bound.
    virtual bool Search(TObject* Key, int& Index) const;

private:
    TDuplicates FDuplicates;
};

class TAbsMemStream : public TStream {
public:
    TAbsMemStream(void* Memory, int64_t Size) : FMemory(static_cast<uint8_t*>(Memory)), FSize(Size) {}
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
    uint8_t* FMemory;
    int64_t FSize;
    int64_t FPosition = 0;
};
