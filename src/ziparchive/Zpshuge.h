// The reader's pointer arithmetic on byte blocks, kept apart from the picture code's routines of the same
// names.
#pragma once

#include <cstddef>
#include <cstring>

namespace Zpshuge {

// Counted in bytes, on pointers to bytes of any kind.
template <class Byte>
requires(sizeof(Byte) == 1) void HugeInc(Byte*& Pointer, std::ptrdiff_t N) {
    Pointer += N;
}

template <class Byte>
requires(sizeof(Byte) == 1) void HugeDec(Byte*& Pointer, std::ptrdiff_t N) {
    Pointer -= N;
}

template <class Byte>
requires(sizeof(Byte) == 1) Byte* HugeOffset(Byte* Pointer, std::ptrdiff_t N) {
    return Pointer + N;
}

// The blocks must not overlap.
inline void HMemCpy(void* Target, const void* Source, std::size_t N) {
    std::memcpy(Target, Source, N);
}

} // namespace Zpshuge
