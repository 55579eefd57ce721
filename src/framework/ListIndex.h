// Indexed access to the framework's lists, with the list error of the classic framework for a bad index.
#pragma once

#include <vector>

// Raises EListError "List index out of bounds (Index)".
[[noreturn]] void RaiseListIndexError(int Index);

template <class T>
const T& ListItem(const std::vector<T>& Items, int Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= Items.size()) {
        RaiseListIndexError(Index);
    }
    return Items[static_cast<std::size_t>(Index)];
}
