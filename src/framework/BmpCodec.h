// BMP files: every common form read (core and info headers, 1/4/8 bits with RLE, 16-bit and 32-bit bit
// fields, 24/32 bits, top-down rows), written with an info header and uncompressed rows.
#pragma once

#include "framework/Color.h"
#include "rtl/Stream.h"

#include <cstdint>
#include <vector>

// Larger pictures are refused before anything is allocated for them.
constexpr int MaxBitmapDimension = 32767;
constexpr int64_t MaxBitmapPixels = int64_t(1) << 24;

// Pixels in rows from the top, each padded to 4 bytes; 1 and 4 bits pack from the high bits, 24 and 32 bits
// hold blue, green, red (and a fourth byte).
struct TDib {
    int Width = 0;
    int Height = 0;
    int BitCount = 0; // 1, 4, 8, 24 or 32
    std::vector<TColor> Palette;
    std::vector<uint8_t> Bits;

    static int StrideFor(int Width, int BitCount) { return int(((int64_t(Width) * BitCount + 31) / 32) * 4); }
    int Stride() const { return StrideFor(Width, BitCount); }
};

// Reads a BMP file from the stream's position and leaves the position after its pixels; raises
// EInvalidGraphic for malformed, truncated or oversized files. 16-bit files come back as 24 bits.
TDib ReadBmp(TStream& Stream);
void WriteBmp(TStream& Stream, const TDib& Dib);
