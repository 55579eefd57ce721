/*
 * Holds the filter that decides which properties are translated and answers queries about it.
 * Items are kept in the order they were added, and Add, Delete and SetDefault keep FExcludeCount
 * in step with them. The property queries compare names through DoesMatch, the object queries by
 * class alone, and an exclude outweighs an include wherever the two stand in the list. ReadTargets
 * and ReadData both append to what the list already holds.
 */
#include "localisation/LxTargets.h"

#include "framework/Reader.h"
#include "framework/Writer.h"
#include "localisation/LxDictionary.h"
#include "rtl/SysUtils.h"

namespace {

// Undoes ToStream: the stream carries "*" for an empty name, so a name that really is "*" comes
// back empty.
AnsiString FromStream(const AnsiString& Name) {
    return Name == "*" ? AnsiString() : Name;
}

AnsiString ToStream(const AnsiString& Name) {
    return Name.empty() ? AnsiString("*") : Name;
}

} // namespace

bool TLxTargetProperty::IsEqual(const TLxTargetProperty& Other) const {
    return ClassName == Other.ClassName && PropertyName == Other.PropertyName && Type == Other.Type;
}

int TLxTargetProperties::Find(const TLxTargetProperty& Item) const {
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I]->IsEqual(Item))
            return static_cast<int>(I);
    return -1;
}

void TLxTargetProperties::Add(const TLxTargetProperty& Item) {
    FItems.push_back(Item.Copy());
    if (Item.Type == lxttExclude)
        ++FExcludeCount;
}

void TLxTargetProperties::Delete(int Index) {
    // GetItems throws for an index out of range, negative ones included, before the count or the
    // list has changed. The type must be read here because the erase destroys the item.
    if (GetItems(Index).Type == lxttExclude)
        --FExcludeCount;
    FItems.erase(FItems.begin() + Index);
}

void TLxTargetProperties::Assign(TPersistent* Source) {
    auto* Other = dynamic_cast<TLxTargetProperties*>(Source);
    if (Other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Self-assignment must stop here, since SetDefault would clear the very items about to be
    // copied.
    if (Other == this)
        return;
    SetDefault();
    for (const auto& Item : Other->FItems)
        Add(*Item);
}

std::unique_ptr<TLxTargetProperties> TLxTargetProperties::Copy() const {
    auto Result = std::make_unique<TLxTargetProperties>();
    Result->Assign(const_cast<TLxTargetProperties*>(this));
    return Result;
}

bool TLxTargetProperties::IsEqual(const TLxTargetProperties& Other) const {
    if (GetCount() != Other.GetCount())
        return false;
    for (const auto& Item : FItems)
        if (Other.Find(*Item) < 0)
            return false;
    return true;
}

void TLxTargetProperties::SetDefault() {
    FItems.clear();
    FExcludeCount = 0;
}

// An item whose property matches but whose class differs fails at once. ("TLabel", "Caption")
// matches that one property, ("", "Caption") matches Caption in every class, ("TLabel", "") every
// property of TLabel, and an item with both names empty matches nothing.
bool TLxTargetProperties::DoesMatch(const TLxTargetProperty& Item, const AnsiString& ClassName,
                                    const AnsiString& PropertyName) {
    if (!Item.PropertyName.empty() && SameText(Item.PropertyName, PropertyName))
        return Item.ClassName.empty() || SameText(Item.ClassName, ClassName);
    return !Item.ClassName.empty() && SameText(Item.ClassName, ClassName) && Item.PropertyName.empty();
}

bool TLxTargetProperties::IsPropertyExcluded(const AnsiString& ClassName,
                                             const AnsiString& PropertyName) const {
    if (FExcludeCount == 0)
        return false;
    for (const auto& Item : FItems)
        if (Item->Type == lxttExclude && DoesMatch(*Item, ClassName, PropertyName))
            return true;
    return false;
}

bool TLxTargetProperties::IsPropertyInTargets(const AnsiString& ClassName,
                                              const AnsiString& PropertyName) const {
    if (IsPropertyExcluded(ClassName, PropertyName))
        return false;
    for (const auto& Item : FItems)
        if (Item->Type == lxttInclude && DoesMatch(*Item, ClassName, PropertyName))
            return true;
    return false;
}

bool TLxTargetProperties::IsObjectInTargets(const AnsiString& ClassName) const {
    bool Included = false;
    for (const auto& Item : FItems) {
        if (!SameText(Item->ClassName, ClassName) || !Item->PropertyName.empty())
            continue;
        if (Item->Type == lxttExclude)
            return false;
        // An include does not end the search, because an exclude of the same class further down
        // still has to win.
        Included = true;
    }
    return Included;
}

bool TLxTargetProperties::IsComponentInTargets(const TComponent* Component) const {
    return IsObjectInTargets(Component->ClassName());
}

void TLxTargetProperties::ReadTargets(TReader& Reader) {
    Reader.ReadListBegin();
    int Version = Reader.ReadInteger();
    if (Version > 1)
        throw ELxError("Unknown target properties data version: " + std::to_string(Version));
    int Count = Reader.ReadInteger();
    for (int I = 0; I < Count; ++I) {
        Reader.ReadListBegin();
        TLxTargetProperty Item;
        Item.ClassName = FromStream(Reader.ReadString());
        Item.PropertyName = FromStream(Reader.ReadString());
        Item.Type = Reader.ReadInteger() == 1 ? lxttExclude : lxttInclude;
        Reader.ReadListEnd();
        // Find counts case, so "tlabel" and "TLabel" both enter the list although they match the
        // same classes.
        if (Find(Item) < 0)
            Add(Item);
    }
    Reader.ReadListEnd();
}

void TLxTargetProperties::WriteTargets(TWriter& Writer) const {
    Writer.WriteListBegin();
    Writer.WriteInteger(1);
    Writer.WriteInteger(GetCount());
    for (const auto& Item : FItems) {
        Writer.WriteListBegin();
        Writer.WriteString(ToStream(Item->ClassName));
        Writer.WriteString(ToStream(Item->PropertyName));
        Writer.WriteInteger(Item->Type);
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
}

// Here "*" is not turned into an empty name and duplicates stay. Type keeps its initial
// lxttInclude, so FExcludeCount does not change.
void TLxTargetProperties::ReadData(TReader& Reader) {
    Reader.ReadListBegin();
    int Count = Reader.ReadInteger();
    for (int I = 0; I < Count; ++I) {
        TLxTargetProperty Item;
        Item.ClassName = Reader.ReadString();
        Item.PropertyName = Reader.ReadString();
        Add(Item);
    }
    Reader.ReadListEnd();
}

void TLxTargetProperties::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    // With no writer given, "Data" can be read from older streams but is not written again.
    Filer.DefineProperty(
        "Data", [this](TReader& Reader) { ReadData(Reader); }, nullptr, false);
}
