// Small GIF files spelled out byte by byte for the reader and writer tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace kvtest {

// Header "GIF89a", screen Width x Height, a global table of 2^Bits entries (entry i = (i, 2i, 3i)).
inline std::string GifHeader(int Width, int Height, int Bits, int Background = 0) {
    std::string gif = "GIF89a";
    gif += char(Width & 0xFF);
    gif += char(Width >> 8);
    gif += char(Height & 0xFF);
    gif += char(Height >> 8);
    gif += char(0x80 | (Bits - 1) << 4 | (Bits - 1));
    gif += char(Background);
    gif += '\0';
    for (int i = 0; i < 1 << Bits; ++i) {
        gif += char(i);
        gif += char(2 * i);
        gif += char(3 * i);
    }
    return gif;
}

inline std::string GifDescriptor(int Width, int Height, uint8_t Flags = 0) {
    std::string block = ",";
    block += std::string(4, '\0');
    block += char(Width & 0xFF);
    block += char(Width >> 8);
    block += char(Height & 0xFF);
    block += char(Height >> 8);
    block += char(Flags);
    return block;
}

// Raster data of a 2x2 picture with indices 0, 1, 2, 3 at code size 2: clear, 0, 1, 2, 3, end.
inline std::string GifRaster2x2() {
    return std::string("\x02\x03\x44\x34\x05\x00", 6);
}

// Raster data spelled out as codes, each with the width it is packed in (least significant bit first), in one
// sub-block after the code size byte, closed by the empty sub-block.
inline std::string GifCodes(int CodeSize, std::initializer_list<std::pair<unsigned, int>> Codes) {
    std::string data;
    unsigned bits = 0;
    int count = 0;
    for (const auto& [code, width] : Codes) {
        bits |= code << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8)
            data += char(bits & 0xFF);
    }
    if (count > 0)
        data += char(bits);
    return std::string(1, char(CodeSize)) + char(data.size()) + data + '\0';
}

inline std::string GifGraphicControl(int Delay, int Flags, int TransparentIndex) {
    std::string block = "\x21\xF9\x04";
    block += char(Flags);
    block += char(Delay & 0xFF);
    block += char(Delay >> 8);
    block += char(TransparentIndex);
    block += '\0';
    return block;
}

} // namespace kvtest
