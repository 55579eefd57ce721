#include "imaging/MemoryHelpers.h"

#include <cstring>

namespace Imutils {

bool CompareMem(const void* A, const void* B, std::size_t Length) {
    return Length == 0 || std::memcmp(A, B, Length) == 0;
}

void HMemCpy(void* Dest, const void* Source, std::size_t Size) {
    if (Size > 0)
        std::memmove(Dest, Source, Size);
}

} // namespace Imutils
