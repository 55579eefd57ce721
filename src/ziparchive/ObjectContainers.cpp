/*
 * Keeps an array of object pointers that may own its objects, a sorted form of it, and a stream
 * over a fixed memory block. In the sorted list AddObject and Insert ask Search for the place, and
 * the base Insert then puts the item there. Loading adds objects through the virtual AddObject, so
 * a sorted list orders them as they arrive. FCapacity is the list's own number, kept at or above
 * the item count, and not the room the vector really has.
 */
#include "ziparchive/ObjectContainers.h"

#include "framework/Filer.h"
#include "ziparchive/ObjectRegistry.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

KV_PUBLISHED(TObjectList) {}
KV_PUBLISHED(TSortedObjectList) {}

TObjectList::TObjectList(const AnsiString& FileName) {
    // A constructor that throws runs no destructor, so this relies on ReadData freeing what it
    // read. During construction the call reaches this class's ReadData, not an override.
    LoadFromStream(FileName);
}

TObjectList::TObjectList(bool OwnsItems, int Capacity) : FOwnsItems(OwnsItems) {
    SetCapacity(Capacity);
}

TObjectList::~TObjectList() {
    // In a destructor a virtual call stops at this class, so an overriding FreeItem is not used
    // for the items still here.
    for (TObject* item : FItems)
        FreeItem(item);
}

void TObjectList::Error(int Index) const {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TObjectList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        Error(Index);
}

void TObjectList::NotInList(TObject* Item) const {
    throw EListError("tObject " + ObjectClassName(Item) + " not in item list");
}

void TObjectList::Grow() {
    // From an empty list the capacity goes 4, 8, 16, 32, 48 and then on in steps of 16.
    SetCapacity(FCapacity + (FCapacity > 8 ? 16 : FCapacity > 4 ? 8 : 4));
}

void TObjectList::FreeItem(TObject* Item) {
    if (FOwnsItems)
        delete Item;
}

int TObjectList::AddObject(TObject* Item) {
    Insert(Count(), Item);
    return Count() - 1;
}

void TObjectList::Insert(int Index, TObject* Item) {
    // Index may equal Count, which appends; in an empty list 0 is the one valid index.
    CheckIndex(Index, Count() + 1);
    if (Count() == FCapacity)
        Grow();
    FItems.insert(FItems.begin() + Index, Item);
}

void TObjectList::Put(int Index, TObject* Item) {
    CheckIndex(Index, Count());
    // The item that stood here is not freed, even when the list owns its items.
    FItems[static_cast<size_t>(Index)] = Item;
}

TObject* TObjectList::Get(int Index) const {
    CheckIndex(Index, Count());
    return FItems[static_cast<size_t>(Index)];
}

TObject* TObjectList::First() const {
    return FItems.empty() ? nullptr : FItems.front();
}

TObject* TObjectList::Last() const {
    return FItems.empty() ? nullptr : FItems.back();
}

TObject* TObjectList::Next(TObject* Item, bool Forward) const {
    if (!Item)
        return Forward ? First() : Last();
    const int index = IndexOf(Item);
    if (index < 0)
        NotInList(Item);
    const int next = Forward ? index + 1 : index - 1;
    return next < 0 || next >= Count() ? nullptr : FItems[static_cast<size_t>(next)];
}

int TObjectList::IndexOf(TObject* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Item)
            return static_cast<int>(i);
    return -1;
}

void TObjectList::Move(int From, int To) {
    if (From == To)
        return;
    TObject* item = Get(From);
    // Both indexes are checked before the erase, so a bad one leaves the list as it was.
    CheckIndex(To, Count());
    FItems.erase(FItems.begin() + From);
    // The item ends up at index To of the finished list: Move(0, 2) turns A B C D into B C A D.
    FItems.insert(FItems.begin() + To, item);
}

void TObjectList::Delete(int Index) {
    CheckIndex(Index, Count());
    // Only the pointer leaves the list; the object lives on and is the caller's from here. FreeAt
    // also frees it.
    FItems.erase(FItems.begin() + Index);
}

void TObjectList::FreeAt(int Index) {
    TObject* item = Get(Index);
    // Taken out before it is freed, so the list never holds a pointer to a deleted object.
    Delete(Index);
    FreeItem(item);
}

void TObjectList::FreeObject(TObject* Item) {
    const int index = IndexOf(Item);
    if (index < 0)
        NotInList(Item);
    FreeAt(index);
}

void TObjectList::FreeAll() {
    // FreeItem does nothing in a list that does not own its items, so there this only forgets
    // them.
    for (TObject* item : FItems)
        FreeItem(item);
    Clear();
}

void TObjectList::Clear() {
    FItems.clear();
    FCapacity = 0;
}

void TObjectList::Pack() {
    // Drops nil entries, such as those SetCount adds, and closes the gaps; the capacity stays.
    std::erase(FItems, nullptr);
}

void TObjectList::Allocate(size_t Bytes) {
    try {
        FItems.reserve(Bytes / sizeof(TObject*));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
}

void TObjectList::SetCapacity(int Value) {
    // A capacity below Count would leave items outside it, so it is refused, and the error shows
    // the value asked for.
    if (Value < Count() || Value > kMaxCount)
        Error(Value);
    Allocate(static_cast<size_t>(Value) * sizeof(TObject*));
    // Set after Allocate, so a failed allocation keeps the old number. Since reserve never shrinks
    // a vector, a lower value changes just this number.
    FCapacity = Value;
}

void TObjectList::SetCount(int Value) {
    if (Value < 0 || Value > kMaxCount)
        Error(Value);
    if (Value > FCapacity)
        SetCapacity(Value);
    // Growing fills the new places with nil; shrinking drops the last pointers without freeing
    // their objects.
    FItems.resize(static_cast<size_t>(Value), nullptr);
}

void TObjectList::ForEach(const std::function<void(TObject*)>& Action) const {
    // Action must not add or remove items, as that would invalidate the running loop.
    for (TObject* item : FItems)
        Action(item);
}

TObject* TObjectList::FirstThat(const std::function<bool(TObject*)>& Test) const {
    for (TObject* item : FItems)
        if (Test(item))
            return item;
    return nullptr;
}

TObject* TObjectList::LastThat(const std::function<bool(TObject*)>& Test) const {
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (Test(*it))
            return *it;
    return nullptr;
}

void TObjectList::DefineProperties(TFiler& Filer) {
    // Both routines call the virtual methods, so a sorted list keeps its duplicates byte here too.
    Filer.DefineBinaryProperty(
        "ObjectContainer", [this](TStream& Stream) { ReadData(Stream); },
        [this](TStream& Stream) { WriteData(Stream); }, Count() > 0);
}

void TObjectList::WriteData(TStream& Stream) {
    const uint8_t owns = FOwnsItems ? 1 : 0;
    Stream.WriteBuffer(&owns, 1);
    uint8_t count[4];
    const auto n = static_cast<uint32_t>(Count());
    // Low byte first, whatever the machine's own order: 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        count[i] = static_cast<uint8_t>(n >> (8 * i));
    Stream.WriteBuffer(count, 4);
    for (TObject* item : FItems)
        WriteObjectToStream(item, Stream);
}

void TObjectList::ReadData(TStream& Stream) {
    uint8_t owns = 0;
    Stream.ReadBuffer(&owns, 1);
    uint8_t bytes[4];
    Stream.ReadBuffer(bytes, 4);
    const auto count = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                            uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    // Subtracting from the limit avoids the overflow that adding the two counts could cause. A set
    // top bit in the data arrives here as a negative count.
    if (count < 0 || count > kMaxCount - Count())
        Error(count);
    // Items the list already holds stay whose they were: only an empty list takes the flag from the data.
    const bool ownedBefore = FOwnsItems;
    if (FItems.empty())
        FOwnsItems = owns != 0;
    std::vector<TObject*> read;
    try {
        // Items arrive one by one: a count the data does not hold ends at the first missing object.
        for (int32_t i = 0; i < count; ++i) {
            // Held here until the list has taken it, so an item that is dropped or raises an error
            // in AddObject is freed.
            std::unique_ptr<TObject> item(ReadObjectFromStream(Stream));
            const int before = Count();
            AddObject(item.get());
            // A sorted list may drop an item equal to one it holds; the item is the list's once it grew.
            if (Count() > before)
                read.push_back(item.release());
        }
    } catch (...) {
        // All or nothing: the objects read so far were never handed to anyone, so they go again and the list
        // is as it was.
        const std::unordered_set<TObject*> added(read.begin(), read.end());
        // Matched by pointer rather than position, since a sorted list may have spread the new
        // items among the old.
        std::erase_if(FItems, [&](TObject* item) { return added.count(item) != 0; });
        for (TObject* item : read)
            delete item;
        FOwnsItems = ownedBefore;
        throw;
    }
}

void TObjectList::SaveToStream(const AnsiString& FileName) {
    TFileStream stream(FileName, fmCreate);
    WriteData(stream);
}

void TObjectList::LoadFromStream(const AnsiString& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    ReadData(stream);
}

bool TSortedObjectList::Search(TObject* Key, int& Index) const {
    int low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        // With dupAccept a match does not end the search: it goes on to the left for the first
        // equal item. For key 5 in 3 5 5 8 it meets index 1, then 0, and ends with Index 1.
        const int middle = (low + high) / 2;
        const int c = Compare(KeyOf(FItems[static_cast<size_t>(middle)]), Key);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                // Otherwise one match is enough: low now lies above high, so the loop ends with
                // Index on the match.
                if (FDuplicates != TDuplicates::dupAccept)
                    low = middle;
            }
        }
    }
    Index = low;
    return found;
}

void TSortedObjectList::Insert(int, TObject* Item) {
    int index;
    if (Search(KeyOf(Item), index)) {
        // The item is not taken into the list and stays the caller's, as it does when the error is
        // raised.
        if (FDuplicates == TDuplicates::dupIgnore)
            return;
        if (FDuplicates == TDuplicates::dupError)
            throw EListError("Duplicate Object index");
    }
    TObjectList::Insert(index, Item);
}

int TSortedObjectList::AddObject(TObject* Item) {
    Insert(0, Item);
    // The result is 0 wherever the item went; ReadData therefore watches Count to see whether it
    // was taken.
    return 0;
}

int TSortedObjectList::IndexOf(TObject* Item) const {
    int index;
    // Finds by key, not by pointer, so the index may be that of another object with an equal key.
    return Search(KeyOf(Item), index) ? index : -1;
}

void TSortedObjectList::WriteData(TStream& Stream) {
    const auto mode = static_cast<uint8_t>(FDuplicates);
    Stream.WriteBuffer(&mode, 1);
    TObjectList::WriteData(Stream);
}

void TSortedObjectList::ReadData(TStream& Stream) {
    uint8_t mode = 0;
    Stream.ReadBuffer(&mode, 1);
    if (mode > static_cast<uint8_t>(TDuplicates::dupError))
        throw EReadError("Invalid duplicates mode (" + std::to_string(mode) + ")");
    const TDuplicates before = FDuplicates;
    // Set before the items are read, because Insert consults it for each one. It replaces the mode
    // even when the list already holds items.
    FDuplicates = static_cast<TDuplicates>(mode);
    try {
        TObjectList::ReadData(Stream);
    } catch (...) {
        FDuplicates = before;
        throw;
    }
}

void TSortedObjectList::Put(int, TObject*) {
    // Replacing an item in place could break the order that Search depends on.
    throw EListError("Cannot <Put> an Object in a sorted list!");
}

int64_t TAbsMemStream::Read(void* Buffer, int64_t Count) {
    if (FPosition < 0 || Count < 0)
        return 0;
    // A request is met in full or raises an error with the position unchanged; there are no short
    // reads at the end.
    if (FPosition + Count > FSize)
        throw EStreamError("MemStream reading behond limits");
    std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
}

int64_t TAbsMemStream::Write(const void* Buffer, int64_t Count) {
    if (FPosition < 0 || Count < 0)
        return 0;
    if (FPosition + Count > FSize)
        throw EStreamError("MemStream writing behond limits");
    std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
}

int64_t TAbsMemStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    // From the end, the offset counts backwards whatever its sign: in a block of 100 bytes both 10
    // and -10 lead to 90. The position after the last byte is allowed.
    const int64_t target = Origin == TSeekOrigin::soBeginning ? Offset
                           : Origin == TSeekOrigin::soCurrent ? FPosition + Offset
                                                              : FSize - (Offset < 0 ? -Offset : Offset);
    if (target < 0 || target > FSize)
        throw EStreamError("MemStream seeking behond limits");
    FPosition = target;
    return FPosition;
}
