/*
 * Hands out zero-filled blocks that carry their size in a header just before the data. Callers
 * hold the data pointer, while StartOf and DataOf step between it and the pointer that calloc,
 * realloc and free need. Blocks from elsewhere have no such header and must not be passed in.
 */
#include "imaging/MemoryHelpers.h"

#include <cstdlib>
#include <cstring>

namespace Imutils {

namespace {

// Every block starts with its size, in a header that keeps the data aligned for any type.
constexpr std::size_t HeaderSize = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                   : sizeof(std::size_t);

std::size_t& SizeOf(void* Start) {
    return *static_cast<std::size_t*>(Start);
}

void* StartOf(const void* Block) {
    return static_cast<char*>(const_cast<void*>(Block)) - HeaderSize;
}

void* DataOf(void* Start) {
    return static_cast<char*>(Start) + HeaderSize;
}

} // namespace

void* AllocMemo(std::ptrdiff_t Size) {
    if (Size <= 0)
        return nullptr;
    void* Start = std::calloc(1, HeaderSize + std::size_t(Size));
    if (Start == nullptr)
        return nullptr;
    SizeOf(Start) = std::size_t(Size);
    return DataOf(Start);
}

void* ReallocMemo(void* Block, std::ptrdiff_t Size) {
    if (Block == nullptr)
        return AllocMemo(Size);
    if (Size <= 0) {
        FreeMemo(Block);
        return nullptr;
    }
    // Read before realloc, which may move the block and end the old one.
    const std::size_t Old = SizeOf(StartOf(Block));
    void* Start = std::realloc(StartOf(Block), HeaderSize + std::size_t(Size));
    if (Start == nullptr)
        return nullptr;
    // Growing from 10 to 16 bytes clears bytes 10 to 15; shrinking clears nothing.
    if (std::size_t(Size) > Old)
        std::memset(static_cast<char*>(DataOf(Start)) + Old, 0, std::size_t(Size) - Old);
    SizeOf(Start) = std::size_t(Size);
    return DataOf(Start);
}

void FreeMemo(void*& Block) {
    if (Block == nullptr)
        return;
    std::free(StartOf(Block));
    Block = nullptr;
}

std::ptrdiff_t GetMemoSize(const void* Block) {
    return Block == nullptr ? 0 : std::ptrdiff_t(SizeOf(StartOf(Block)));
}

void HugeMove(int32_t* Base, int Dest, int Source, int Count) {
    // Positions count items of four bytes, not bytes; a Count of 0 or less moves nothing.
    if (Count > 0)
        std::memmove(Base + Dest, Base + Source, std::size_t(Count) * sizeof(int32_t));
}

bool CompareMem(const void* A, const void* B, std::size_t Length) {
    // With length 0 the pointers are not looked at, so they may be null.
    return Length == 0 || std::memcmp(A, B, Length) == 0;
}

} // namespace Imutils
