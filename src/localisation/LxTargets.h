// Which classes and properties a translator translates: an ordered list of (class, property) items, each
// included or excluded; an empty name matches any. Names compare without regard to case.
#pragma once

#include "framework/Persistent.h"

#include <memory>
#include <vector>

class TReader;
class TWriter;
class TComponent;

enum TLxTargetType { lxttInclude, lxttExclude };

class TLxTargetProperty {
public:
    TLxTargetProperty() = default;
    TLxTargetProperty(AnsiString ClassName, AnsiString PropertyName, TLxTargetType Type)
        : ClassName(std::move(ClassName)), PropertyName(std::move(PropertyName)), Type(Type) {}

    std::unique_ptr<TLxTargetProperty> Copy() const { return std::make_unique<TLxTargetProperty>(*this); }
    void Assign(const TLxTargetProperty& Other) { *this = Other; }
    // Both names equal exactly (case counted) and the same type.
    bool IsEqual(const TLxTargetProperty& Other) const;
    bool IsDefault() const { return ClassName.empty() && PropertyName.empty() && Type == lxttInclude; }
    void SetDefault() { *this = TLxTargetProperty(); }

    AnsiString ClassName;
    AnsiString PropertyName;
    TLxTargetType Type = lxttInclude;
};

class TLxTargetProperties : public TPersistent {
public:
    int GetCount() const { return static_cast<int>(FItems.size()); }
    const TLxTargetProperty& GetItems(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    int Find(const TLxTargetProperty& Item) const;
    void Add(const TLxTargetProperty& Item);
    void Delete(int Index);
    void Assign(TPersistent* Source) override;
    std::unique_ptr<TLxTargetProperties> Copy() const;
    // The same items in any order.
    bool IsEqual(const TLxTargetProperties& Other) const;
    bool IsDefault() const { return FItems.empty(); }
    void SetDefault();

    // Not excluded, and some include item matches.
    bool IsPropertyInTargets(const AnsiString& ClassName, const AnsiString& PropertyName) const;
    bool IsPropertyExcluded(const AnsiString& ClassName, const AnsiString& PropertyName) const;
    bool IsObjectInTargets(const AnsiString& ClassName) const;
    bool IsComponentInTargets(const TComponent* Component) const;
    // The property equals and the class is empty or equal; or the class equals and the property is empty.
    static bool DoesMatch(const TLxTargetProperty& Item, const AnsiString& ClassName,
                          const AnsiString& PropertyName);

    // The "TargetsData" value: version 1, the count, then (class, property, type) per item, "*" for an empty
    // name. Reading appends, dropping items already present; a version above 1 raises ELxError.
    void ReadTargets(TReader& Reader);
    void WriteTargets(TWriter& Writer) const;
    // The older "Data" value: the count and (class, property) includes, taken as they stand.
    void ReadData(TReader& Reader);
    void DefineProperties(TFiler& Filer) override;

private:
    std::vector<std::unique_ptr<TLxTargetProperty>> FItems;
    int FExcludeCount = 0;
};
