// Fuzz target: arbitrary member data through each decoder. The first byte picks the decoder and its flags.
#include "ziparchive/Inflate.h"
#include "ziparchive/LegacyDecoders.h"
#include "ziparchive/support/MemoryIO.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1)
        return 0;
    const uint8_t selector = Data[0];
    const std::string packed(reinterpret_cast<const char*>(Data + 1), Size - 1);
    // The low six bits of the selector also set this argument, from 1 up to 1 + 63 * 512 = 32257.
    // The lowest two pick the decoder as well, so the two choices are tied together.
    ziptest::TMemorySource source(packed, 1 + selector % 64 * 512);
    constexpr int64_t kLimit = 1 << 22;
    ziptest::TMemorySink sink(kLimit);
    try {
        switch (selector % 4) {
        case 0:
            Inflate(source, sink);
            break;
        case 1:
            Unshrink(source, sink);
            break;
        case 2:
            Unreduce(source, sink, 1 + (selector >> 2) % 4, 1 << 16);
            break;
        default:
            // Bits 3 and 4 of the selector become 0, 2, 4 or 6: selector 27 lands here as 27 % 4 =
            // 3, and (27 >> 2) & 6 gives 6.
            Explode(source, sink, static_cast<uint16_t>((selector >> 2) & 6),
                    static_cast<int64_t>(packed.size()), 1 << 16);
        }
    } catch (const ziptest::TOutputLimit&) {
    }
    return 0;
}
