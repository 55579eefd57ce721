// The bytes of a GIF file being written, collected in memory.
#pragma once

#include "imaging/GIFTypes.h"
#include "rtl/Object.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct TGIFByteWriter {
    void Byte(uint8_t Value) { Bytes.push_back(Value); }
    // 16 bits, low byte first.
    void Word(int Value) {
        Byte(uint8_t(Value));
        Byte(uint8_t(Value >> 8));
    }
    void Append(const std::vector<uint8_t>& Data) { Bytes.insert(Bytes.end(), Data.begin(), Data.end()); }
    // The whole 2^Bits entries the flags announce; entries beyond the table's count are black.
    void Colors(const TGIFColorTable& Table, TGIFBits Bits) {
        for (int i = 0; i < 1 << Bits; ++i) {
            const TGIFColorItem color = i < Table.Count ? Table.Colors[i] : TGIFColorItem();
            Byte(color.Red);
            Byte(color.Green);
            Byte(color.Blue);
        }
    }
    // Each non-empty string becomes one sub-block of at most 255 bytes; a 0 byte ends them.
    void SubBlocks(const std::vector<AnsiString>& Strings) {
        for (const AnsiString& text : Strings) {
            if (text.empty())
                continue;
            const size_t length = std::min<size_t>(text.size(), 255);
            Byte(uint8_t(length));
            Bytes.insert(Bytes.end(), text.begin(), text.begin() + length);
        }
        Byte(0);
    }

    std::vector<uint8_t> Bytes;
};
