#include "imaging/GIFLZWDecoder.h"

#include "framework/BmpCodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxCodeBits = 12;
constexpr int TableSize = 1 << MaxCodeBits;
// Output room beyond the last pixel for the fast copy of short strings.
constexpr size_t OutputSlack = 16;

// Reads codes least significant bit first straight from the data sub-blocks.
class TCodeReader {
public:
    TCodeReader(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size), FAt(Size > 0 ? 1 : 0) {}

    // False once the data is used up.
    bool Read(int Width, uint32_t& Code) {
        while (FCount < Width)
            if (!Refill())
                return false;
        Code = uint32_t(FBuffer) & ((1u << Width) - 1);
        FBuffer >>= Width;
        FCount -= Width;
        return true;
    }
    size_t Consumed() const { return FAt; }

private:
    bool Refill() {
        if (FBlockLeft == 0) {
            if (FAt >= FSize || FData[FAt] == 0)
                return false;
            const size_t length = FData[FAt++];
            FBlockLeft = std::min(length, FSize - FAt);
            if (FBlockLeft == 0)
                return false;
        }
        if (FBlockLeft >= 8 && FAt + 8 <= FSize) {
            const int take = (63 - FCount) / 8;
            uint64_t word;
            std::memcpy(&word, FData + FAt, 8);
            FBuffer |= (word & (~uint64_t(0) >> (64 - 8 * take))) << FCount;
            FCount += 8 * take;
            FAt += take;
            FBlockLeft -= take;
        } else {
            FBuffer |= uint64_t(FData[FAt++]) << FCount;
            FCount += 8;
            --FBlockLeft;
        }
        return true;
    }

    const uint8_t* FData;
    size_t FSize;
    size_t FAt;
    size_t FBlockLeft = 0;
    uint64_t FBuffer = 0;
    int FCount = 0;
};

[[noreturn]] void Fail(const char* Message) {
    throw EInvalidGraphicOperation(Message);
}

// Copies Count bytes from an earlier place of the output; the 16-byte fast path may write past Count into
// the slack, which later strings overwrite.
inline void CopyString(uint8_t* Dest, const uint8_t* Source, size_t Count) {
    if (Count <= 8) {
        uint64_t a;
        std::memcpy(&a, Source, 8);
        std::memcpy(Dest, &a, 8);
    } else if (Count <= 16) {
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

    // Damaged data may leave most of a frame empty, so the frame's size alone decides what is allocated.
    const uint64_t total = uint64_t(Width) * uint64_t(Height);
    if (Width > MaxBitmapDimension || Height > MaxBitmapDimension || int64_t(total) > MaxBitmapPixels)
        throw EInvalidGraphic("Bitmap is too large");

    int codeSize = Size > 0 ? Data[0] : 0;
    if (codeSize < 2 || codeSize > 9) {
        if (!GIFLoadCorrupted)
            Fail(GIFMessages::CodeSizeRange);
        result.Corrupted = true;
        codeSize = std::clamp(codeSize, 2, 9);
    }

    TGIFPixels out(total + OutputSlack);
    uint32_t stringAt[TableSize];
    uint16_t stringLength[TableSize];
    uint8_t lastString[TableSize + 16];

    const uint32_t clearCode = 1u << codeSize;
    const uint32_t endCode = clearCode + 1;
    const uint32_t firstFree = clearCode + 2;
    const uint8_t pixelMask = uint8_t((1u << ColorBits) - 1);
    int width = codeSize + 1;
    uint32_t nextFree = firstFree;
    bool havePrevious = false;
    size_t previousAt = 0, previousLength = 0;

    TCodeReader codes(Data, Size);
    size_t pos = 0;
    int percent = -1;
    uint64_t nextReport = 0;
    if (Progress)
        Progress(percent = 0);

    while (pos < total) {
        uint32_t code;
        if (!codes.Read(width, code))
            break;
        if (Progress && codes.Consumed() >= nextReport) {
            const int now = int(codes.Consumed() * 100 / Size);
            if (now != percent)
                Progress(percent = now);
            nextReport = (uint64_t(now) + 1) * Size / 100;
        }

        if (code == clearCode) {
            width = codeSize + 1;
            nextFree = firstFree;
            havePrevious = false;
            continue;
        }
        if (code == endCode)
            break; // pixels the data leaves without a value keep index 0

        // Right after a clear code (or at the start) the table holds only the roots: any other code names
        // nothing.
        if (code >= clearCode && !havePrevious) {
            if (!GIFLoadCorrupted)
                Fail(GIFMessages::CorruptData);
            result.Corrupted = true;
            break;
        }
        const size_t length = code < clearCode  ? 1
                              : code < nextFree ? stringLength[code]
                                                : previousLength + 1;
        // The string that completes the picture may run past it: it goes through a buffer of its own.
        uint8_t* dest = pos + length <= total ? &out[pos] : lastString;
        if (code < clearCode) {
            dest[0] = uint8_t(code) & pixelMask;
        } else if (code < nextFree) {
            CopyString(dest, &out[stringAt[code]], length);
        } else {
            // The string being defined, or a code beyond it: the previous string followed by its own first
            // pixel.
            CopyString(dest, &out[previousAt], previousLength);
            dest[previousLength] = out[previousAt];
        }
        if (dest == lastString) {
            std::memcpy(&out[pos], lastString, total - pos);
            pos = total;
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

    // Pixels beyond the last decoded one keep index 0, whatever the fast copy left there.
    if (pos < total)
        std::fill(out.begin() + pos, out.begin() + total, 0);
    out.resize(total);
    if (Interlaced) {
        TGIFPixels ordered(total);
        const std::vector<int> rows = GIFInterlacedRowOrder(Height);
        for (size_t i = 0; i < rows.size(); ++i)
            std::memcpy(&ordered[size_t(rows[i]) * Width], &out[i * size_t(Width)], Width);
        out.swap(ordered);
    }
    result.Pixels = std::move(out);
    return result;
}
