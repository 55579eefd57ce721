// Steps and copies on byte blocks, counted in bytes whatever the pointer points at: the archive reader and
// the picture code move through their buffers with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// P moved by Offset bytes.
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
// Copies Size bytes; the blocks may overlap.
inline void HMemCpy(void* Dest, const void* Source, std::size_t Size) {
    if (Size > 0)
        std::memmove(Dest, Source, Size);
}
