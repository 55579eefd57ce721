// Bits least significant first, as the archive's compressed data packs them.
#pragma once

#include <cstdint>
#include <string>

namespace ziptest {

class TBitWriter {
public:
    void Put(uint32_t Value, unsigned Bits) {
        for (unsigned i = 0; i < Bits; ++i) {
            FByte |= static_cast<uint8_t>(((Value >> i) & 1) << FCount);
            if (++FCount == 8)
                FlushByte();
        }
    }
    // Writes a code whose first bit is its most significant one.
    void PutMsbFirst(uint32_t Code, unsigned Bits) {
        for (unsigned i = Bits; i-- > 0;)
            Put((Code >> i) & 1, 1);
    }
    std::string Finish() {
        if (FCount > 0)
            FlushByte();
        return FOut;
    }

private:
    void FlushByte() {
        FOut.push_back(static_cast<char>(FByte));
        FByte = 0;
        FCount = 0;
    }
    std::string FOut;
    uint8_t FByte = 0;
    unsigned FCount = 0;
};

} // namespace ziptest
