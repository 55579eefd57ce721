// Block memory helpers of the colour-reduction and compression code, and freeing an object through the one
// reference that holds it.
#pragma once

#include <cstddef>

namespace Imutils {

// Whether the first Length bytes of the two blocks are equal.
bool CompareMem(const void* A, const void* B, std::size_t Length);
// Copies Size bytes; the blocks may overlap.
void HMemCpy(void* Dest, const void* Source, std::size_t Size);

// Clears the reference before the object goes, so that nothing its destructor reaches sees a freed object.
template <class T>
void FreeAndNil(T*& Object) {
    T* Freed = Object;
    Object = nullptr;
    delete Freed;
}

} // namespace Imutils
