// Block memory helpers of the colour-reduction and compression code (zero-filled blocks that know their size,
// byte steps on pointers, copies), and freeing an object through the one reference that holds it.
#pragma once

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

// P moved by Offset bytes, whatever it points at.
template <class T>
T* HugeOffset(T* P, std::ptrdiff_t Offset) {
    return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(P) + Offset);
}
template <class T>
void HugeInc(T*& P, std::ptrdiff_t Count) {
    P = HugeOffset(P, Count);
}
template <class T>
void HugeDec(T*& P, std::ptrdiff_t Count) {
    P = HugeOffset(P, -Count);
}
// Moves Count items of the array at Base from index Source to index Dest; the ranges may overlap.
void HugeMove(int32_t* Base, int Dest, int Source, int Count);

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
