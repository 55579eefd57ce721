/*
 * Answers questions about a class by walking its chain of parent pointers, and creates instances
 * through the stored factory. The chain ends at the TObject entry, whose parent is null.
 */
#include "framework/ClassInfo.h"

#include "framework/FilerExceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>

const TClassInfo& TObjectClassInfo() {
    static const TClassInfo Info("TObject", nullptr, nullptr);
    return Info;
}

// Compares addresses, which works because class information can't be copied. The walk starts at
// this class, so a class inherits from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& Ancestor) const {
    for (const TClassInfo* C = this; C != nullptr; C = C->FParent)
        if (C == &Ancestor)
            return true;
    return false;
}

bool TClassInfo::InheritsFrom(const AnsiString& AncestorName) const {
    for (const TClassInfo* C = this; C != nullptr; C = C->FParent)
        if (SameText(C->FClassName, AncestorName))
            return true;
    return false;
}

// Recursion collects the ancestors' entries first. If the parent gives Left, Top and this class
// publishes Top, Width, the result is Left, own Top, Width. The pointers refer into each class's
// property vector, so adding a property later can invalidate them.
std::vector<const TPropInfo*> TClassInfo::Properties() const {
    std::vector<const TPropInfo*> Result =
        FParent != nullptr ? FParent->Properties() : std::vector<const TPropInfo*>{};
    for (const TPropInfo& P : FProperties) {
        auto Same = std::find_if(Result.begin(), Result.end(), [&](const TPropInfo* Inherited) {
            return SameText(Inherited->Name, P.Name);
        });
        if (Same != Result.end())
            *Same = &P;
        else
            Result.push_back(&P);
    }
    return Result;
}

const TPropInfo* TClassInfo::FindProperty(const AnsiString& Name) const {
    for (const TClassInfo* C = this; C != nullptr; C = C->FParent)
        for (const TPropInfo& P : C->FProperties)
            if (SameText(P.Name, Name))
                return &P;
    return nullptr;
}

TPersistent* TClassInfo::Create(TComponent* Owner) const {
    if (FFactory == nullptr)
        throw EClassNotFound("Cannot create an instance of " + FClassName);
    return FFactory(Owner);
}
