// Compresses palette indices into GIF raster data.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Percentage of the rows done; called after every row.
using TGIFEncodeProgress = std::function<void(int PercentDone)>;

// Pixels: Width * Height indices, rows from the top; each is taken to BitsPerPixel (1, 4 or 8) bits.
// Returns the minimum code size byte, the data sub-blocks and the terminator. An interlaced frame is
// stored in the interlace row order.
std::vector<uint8_t> EncodeGIFRaster(const uint8_t* Pixels, int Width, int Height, int BitsPerPixel,
                                     bool Interlaced, const TGIFEncodeProgress& Progress = {});
