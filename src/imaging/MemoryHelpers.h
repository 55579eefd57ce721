// Block memory helpers of the colour-reduction and compression code (zero-filled blocks that know their size,
// byte steps on pointers, copies), and freeing an object through the one reference that holds it.
#pragma once

#include "rtl/BytePointers.h"

#include <cstddef>
#include <cstdint>

namespace Imutils {

// A zero-filled block of Size bytes; nullptr for a size of 0 or less.
void* AllocMemo(std::ptrdiff_t Size);
// The block resized to Size bytes, the new bytes zero-filled; a null block is allocated, a size of 0 or less
// frees the block and gives nullptr. When memory runs out: nullptr, and the block stays as it was.
void* ReallocMemo(void* Block, std::ptrdiff_t Size);
// Frees a block of AllocMemo or ReallocMemo and clears the reference; a null block is left alone.
void FreeMemo(void*& Block);
// The block's size in bytes, 0 for none.
std::ptrdiff_t GetMemoSize(const void* Block);

// The byte steps and copies are the run-time library's.
using ::HMemCpy;
using ::HugeDec;
using ::HugeInc;
using ::HugeOffset;

// Moves Count items of the array at Base from index Source to index Dest; the ranges may overlap.
void HugeMove(int32_t* Base, int Dest, int Source, int Count);

// Whether the first Length bytes of the two blocks are equal.
bool CompareMem(const void* A, const void* B, std::size_t Length);

// Clears the reference before the object goes, so that nothing its destructor reaches sees a freed object.
template <class T>
void FreeAndNil(T*& Object) {
    T* Freed = Object;
    Object = nullptr;
    delete Freed;
}

} // namespace Imutils
