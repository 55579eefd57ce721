#include "imaging/GIFLZWDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxCodeBits = 12;
constexpr int TableSize = 1 << MaxCodeBits;
// Output room beyond the last pixel: the longest string plus a whole fast copy.
constexpr size_t OutputSlack = TableSize + 16;

// The payload of the sub-blocks, joined, with zero bytes behind it so that codes can be read 8 bytes at once.
std::vector<uint8_t> JoinSubBlocks(const uint8_t* Data, size_t Size) {
    std::vector<uint8_t> joined;
    joined.reserve(Size + 8);
    size_t at = 1;
    while (at < Size) {
        const size_t length = Data[at++];
        if (length == 0)
            break;
        const size_t take = std::min(length, Size - at);
        joined.insert(joined.end(), Data + at, Data + at + take);
        at += take;
    }
    joined.resize(joined.size() + 8, 0);
    return joined;
}

[[noreturn]] void Fail(const char* Message) {
    throw EInvalidGraphicOperation(Message);
}

// Copies Count bytes from an earlier place of the output; the 16-byte fast path may write past Count into
// the slack, which later strings overwrite.
inline void CopyString(uint8_t* Dest, const uint8_t* Source, size_t Count) {
    if (Count <= 16) {
        uint64_t a, b;
        std::memcpy(&a, Source, 8);
        std::memcpy(&b, Source + 8, 8);
        std::memcpy(Dest, &a, 8);
        std::memcpy(Dest + 8, &b, 8);
    } else {
        std::memcpy(Dest, Source, Count);
    }
}

} // namespace

std::vector<int> GIFInterlacedRowOrder(int Height) {
    std::vector<int> rows;
    rows.reserve(std::max(Height, 0));
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < Height; row += step[pass])
            rows.push_back(row);
    return rows;
}

TGIFRaster DecodeGIFRaster(const uint8_t* Data, size_t Size, int Width, int Height, TGIFBits ColorBits,
                           bool Interlaced, const TGIFDecodeProgress& Progress) {
    TGIFRaster result;
    if (Width <= 0 || Height <= 0)
        return result;
    if (ColorBits < 1 || ColorBits > 8)
        Fail(GIFMessages::WrongColorCount);

    const std::vector<uint8_t> payload = Size > 0 ? JoinSubBlocks(Data, Size) : std::vector<uint8_t>(8, 0);
    const uint64_t totalBits = (payload.size() - 8) * 8;
    const uint64_t total = uint64_t(Width) * uint64_t(Height);
    // Every code is at least 3 bits long and stands for at most TableSize pixels.
    if (total > (totalBits / 3 + 1) * TableSize)
        Fail(GIFMessages::CorruptData);

    int codeSize = Size > 0 ? Data[0] : 0;
    if (codeSize < 2 || codeSize > 9) {
        if (!GIFLoadCorrupted)
            Fail(GIFMessages::CodeSizeRange);
        result.Corrupted = true;
        codeSize = std::clamp(codeSize, 2, 9);
    }

    std::vector<uint8_t> out(total + OutputSlack, 0);
    uint32_t stringAt[TableSize];
    uint16_t stringLength[TableSize];

    const uint32_t clearCode = 1u << codeSize;
    const uint32_t endCode = clearCode + 1;
    const uint32_t firstFree = clearCode + 2;
    const uint8_t pixelMask = uint8_t((1u << ColorBits) - 1);
    int width = codeSize + 1;
    uint32_t nextFree = firstFree;
    bool havePrevious = false;
    size_t previousAt = 0, previousLength = 0;

    const uint8_t* bits = payload.data();
    uint64_t bitPos = 0;
    size_t pos = 0;
    int percent = -1;
    uint64_t nextReport = 0;
    bool damaged = false;
    if (Progress)
        Progress(percent = 0);

    while (pos < total) {
        if (bitPos + width > totalBits) {
            damaged = true; // the data ended before every pixel had a value
            break;
        }
        uint64_t window;
        std::memcpy(&window, bits + (bitPos >> 3), 8);
        const uint32_t code = uint32_t(window >> (bitPos & 7)) & ((1u << width) - 1);
        bitPos += width;
        if (Progress && bitPos >= nextReport) {
            const int now = int(bitPos * 100 / totalBits);
            if (now != percent)
                Progress(percent = now);
            nextReport = (uint64_t(now) + 1) * totalBits / 100;
        }

        if (code == clearCode) {
            width = codeSize + 1;
            nextFree = firstFree;
            havePrevious = false;
            continue;
        }
        if (code == endCode)
            break;

        size_t length;
        if (code < clearCode) {
            out[pos] = uint8_t(code) & pixelMask;
            length = 1;
        } else if (havePrevious && code < nextFree) {
            length = stringLength[code];
            CopyString(&out[pos], &out[stringAt[code]], length);
        } else if (havePrevious && code == nextFree) {
            // The string being defined: the previous one followed by its own first pixel.
            CopyString(&out[pos], &out[previousAt], previousLength);
            out[pos + previousLength] = out[previousAt];
            length = previousLength + 1;
        } else {
            if (!GIFLoadCorrupted)
                Fail(GIFMessages::CorruptData);
            damaged = true; // a code beyond the table
            break;
        }

        if (havePrevious && nextFree < TableSize) {
            stringAt[nextFree] = uint32_t(previousAt);
            stringLength[nextFree] = uint16_t(previousLength + 1);
            ++nextFree;
            if (nextFree == (1u << width) && width < MaxCodeBits)
                ++width;
        }
        havePrevious = true;
        previousAt = pos;
        previousLength = length;
        pos += length;
    }
    if (Progress && percent != 100)
        Progress(100);

    result.Corrupted = result.Corrupted || damaged;
    // Pixels beyond the last decoded one keep index 0, whatever the fast copy left there.
    if (pos < total)
        std::fill(out.begin() + pos, out.end(), 0);
    out.resize(total);
    if (Interlaced) {
        std::vector<uint8_t> ordered(total);
        const std::vector<int> rows = GIFInterlacedRowOrder(Height);
        for (size_t i = 0; i < rows.size(); ++i)
            std::memcpy(&ordered[size_t(rows[i]) * Width], &out[i * size_t(Width)], Width);
        out.swap(ordered);
    }
    result.Pixels = std::move(out);
    return result;
}
