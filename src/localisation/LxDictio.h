// The published properties of an object filtered by type kind, as the translators walk them, and the two
// integer helpers of the dictionary units.
#pragma once

#include "framework/ClassInfo.h"

#include <vector>

class TObject;

class TLxPropInfoList {
public:
    // The object's published properties whose kind is in Kinds, in the class's declared order (the
    // ancestors' first); none for an object without published information.
    TLxPropInfoList(TObject* Object, TTypeKinds Kinds);

    int Count() const { return static_cast<int>(FList.size()); }
    // Raises ERangeError for an index outside 0 … Count() - 1.
    const TPropInfo* Get(int Index) const;

    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    std::vector<const TPropInfo*> FList;
};

int MaxInteger(int A, int B);
int MinInteger(int A, int B);
