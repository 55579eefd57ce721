// A picture of palette indices, one byte per pixel, as the colour reduction makes it and the GIF encoder
// takes it.
#pragma once

#include "imaging/GIFTypes.h"

#include <cstdint>
#include <vector>

struct TIndexedImage {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 8; // 1, 4 or 8
    // 2^BitsPerPixel entries.
    std::vector<TGIFColorItem> Palette;
    // Width * Height indices, rows from the top.
    std::vector<uint8_t> Pixels;
};
