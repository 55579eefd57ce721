// A cursor over the bytes of a GIF file held in memory.
#pragma once

#include "rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct TGIFByteReader {
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;

    size_t Left() const { return Size - Pos; }
    bool AtEnd() const { return Pos >= Size; }

    void Read(void* Buffer, size_t Count) {
        if (Count > Left())
            throw EReadError("Stream read error");
        std::memcpy(Buffer, Data + Pos, Count);
        Pos += Count;
    }
    uint8_t Byte() {
        uint8_t value;
        Read(&value, 1);
        return value;
    }
    uint16_t Word() {
        uint8_t bytes[2];
        Read(bytes, 2);
        return uint16_t(bytes[0] | bytes[1] << 8);
    }
    // The next block introducer: zero bytes are skipped; 0 at the end of the data.
    uint8_t NextIntroducer() {
        while (Pos < Size && Data[Pos] == 0)
            ++Pos;
        return Pos < Size ? Data[Pos++] : 0;
    }
};
