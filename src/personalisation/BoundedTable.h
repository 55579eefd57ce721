// A table that never holds more than its capacity and never moves its records, so that pointers into it
// stay valid for its whole life.
#pragma once

#include "rtl/Exceptions.h"

#include <vector>

template <class T>
class TBoundedTable {
public:
    explicit TBoundedTable(int Capacity = 0) : FCapacity(Capacity) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    int Capacity() const { return FCapacity; }
    bool Full() const { return Count() >= FCapacity; }

    T& operator[](int Index) { return FItems.at(static_cast<size_t>(Index)); }
    const T& operator[](int Index) const { return FItems.at(static_cast<size_t>(Index)); }

    // The new record, or nil when the table is full.
    T* Add(T Value) {
        if (Full())
            return nullptr;
        if (FItems.capacity() < static_cast<size_t>(FCapacity))
            FItems.reserve(static_cast<size_t>(FCapacity)); // once, while still empty: records never move
        FItems.push_back(std::move(Value));
        return &FItems.back();
    }
    void Clear() { FItems.clear(); }

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<T> FItems;
    int FCapacity;
};
