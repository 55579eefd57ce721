/*
 * Raises the list index error, with the rejected index in its text.
 */
#include "framework/ListIndex.h"

#include "rtl/Exceptions.h"

#include <string>

void RaiseListIndexError(int Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
