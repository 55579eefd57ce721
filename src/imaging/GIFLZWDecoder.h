// Turns a frame's compressed raster data into one palette index per pixel.
#pragma once

#include "imaging/GIFTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A byte vector whose growth leaves the new bytes unset: the decoder writes every pixel anyway.
template <typename T>
struct TUninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUninitializedAllocator<U>;
    };
    template <typename U>
    void construct(U* Place) noexcept {
        ::new (static_cast<void*>(Place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* Place, Args&&... Values) {
        ::new (static_cast<void*>(Place)) U(std::forward<Args>(Values)...);
    }
};
using TGIFPixels = std::vector<uint8_t, TUninitializedAllocator<uint8_t>>;

struct TGIFRaster {
    // Width * Height indices, rows from the top in picture order (interlacing undone).
    TGIFPixels Pixels;
    // Tolerated damage was met: a code size out of range, or a code that names no string (one other than a
    // root, a clear or the end code at the start or right after a clear code).
    bool Corrupted = false;
};

// Percentage of the compressed data consumed so far; called whenever it changes.
using TGIFDecodeProgress = std::function<void(int PercentDone)>;

// Data holds the minimum code size byte followed by the data sub-blocks. Pixel values are the codes masked
// to ColorBits bits; a code at or beyond the next free one stands for the previous string followed by its
// first pixel. Pixels that the data leaves without a value (an early end code, data used up) get index 0.
// Raises EInvalidGraphicOperation for damage that is not tolerated (GIFLoadCorrupted) and EInvalidGraphic
// for a frame beyond the size of a bitmap, before anything is allocated for it.
TGIFRaster DecodeGIFRaster(const uint8_t* Data, size_t Size, int Width, int Height, TGIFBits ColorBits,
                           bool Interlaced, const TGIFDecodeProgress& Progress = {});

// Rows of an interlaced picture in the order they are stored: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<int> GIFInterlacedRowOrder(int Height);
