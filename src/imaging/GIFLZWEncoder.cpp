/*
 * Compresses rows of palette indices with LZW by extending the current string pixel by pixel for
 * as long as the table knows it. When a pixel does not fit, the code of the string so far goes to
 * the packer, the longer string gets the next code, and matching restarts from that pixel. Code
 * widths must grow at the same moments as in DecodeGIFRaster, and the packer must be flushed last.
 */
#include "imaging/GIFLZWEncoder.h"

#include "imaging/GIFLZWDecoder.h"

#include <array>
#include <cstring>
#include <numeric>

namespace {

// At most about 4090 codes are stored between two clears, so free slots always remain and the
// probe loop ends.
constexpr int HashSlots = 17777;
constexpr uint32_t LastCodeBeforeClear = 4094;

// Places codes least significant bit first and cuts them into sub-blocks of 255 bytes.
class TCodePacker {
public:
    explicit TCodePacker(std::vector<uint8_t>& Out) : FOut(Out) {}

    // Fewer than 8 bits wait between calls. Code 256 in 9 bits on an empty buffer emits the byte 0
    // and leaves a single 1 bit waiting.
    void Put(uint32_t Code, int Width) {
        FBits |= uint64_t(Code) << FCount;
        FCount += Width;
        while (FCount >= 8) {
            FBlock[FFilled++] = uint8_t(FBits);
            FBits >>= 8;
            FCount -= 8;
            if (FFilled == 255)
                WriteBlock();
        }
    }

    void Flush() {
        if (FCount > 0) {
            FBlock[FFilled++] = uint8_t(FBits);
            FBits = 0;
            FCount = 0;
        }
        // A block of length 0 would read as the terminator, so an empty remainder is not written.
        if (FFilled > 0)
            WriteBlock();
        FOut.push_back(0);
    }

private:
    void WriteBlock() {
        FOut.push_back(uint8_t(FFilled));
        FOut.insert(FOut.end(), FBlock.begin(), FBlock.begin() + FFilled);
        FFilled = 0;
    }

    std::vector<uint8_t>& FOut;
    std::array<uint8_t, 255> FBlock{};
    int FFilled = 0;
    uint64_t FBits = 0;
    int FCount = 0;
};

} // namespace

std::vector<uint8_t> EncodeGIFRaster(const uint8_t* Pixels, int Width, int Height, int BitsPerPixel,
                                     bool Interlaced, const TGIFEncodeProgress& Progress) {
    // One-bit pixels still use a code size of 2: clear is 4, end is 5 and the first string is 6.
    // Eight bits give 256, 257 and 258.
    const int initialWidth = BitsPerPixel == 1 ? 3 : BitsPerPixel + 1;
    const uint32_t clearCode = 1u << (initialWidth - 1);
    const uint32_t endCode = clearCode + 1;
    // Masked pixels stay below the clear code, so none can be mistaken for a control code.
    const uint8_t pixelMask = uint8_t((1u << BitsPerPixel) - 1);

    std::vector<uint8_t> out;
    out.push_back(uint8_t(initialWidth - 1));
    TCodePacker packer(out);

    // Slots hold a code (0 = empty; codes in the table are above the end code) whose prefix and suffix are
    // kept by code.
    std::vector<uint16_t> slots(HashSlots, 0);
    std::array<uint16_t, 4096> prefixOf{};
    std::array<uint8_t, 4096> suffixOf{};

    int width = initialWidth;
    uint32_t limit = 1u << initialWidth;
    uint32_t lastAssigned = endCode;
    packer.Put(clearCode, width);

    const std::vector<int> rows = Interlaced ? GIFInterlacedRowOrder(Height) : std::vector<int>();
    bool haveString = false;
    uint32_t current = 0;
    uint32_t key = 0;
    int position = 0;
    if (Progress)
        Progress(0);
    for (int r = 0; r < Height; ++r) {
        const uint8_t* row = Pixels + size_t(Interlaced ? rows[r] : r) * Width;
        for (int x = 0; x < Width; ++x) {
            const uint32_t p = row[x] & pixelMask;
            if (!haveString) {
                current = p;
                key = (p + 3) * 301;
                position = 1;
                haveString = true;
                continue;
            }
            ++position;
            // The hash only picks where to start; the comparison of prefix and suffix decides.
            // Probing moves slot and leaves key alone, because the next pixel's hash builds on key
            // and must come out the same whenever the same string recurs.
            key = ((p + position + 4) * key) % HashSlots;
            uint32_t slot = key;
            while (slots[slot] != 0 && !(prefixOf[slots[slot]] == current && suffixOf[slots[slot]] == p))
                slot = slot + 1 == HashSlots ? 0 : slot + 1;
            if (slots[slot] != 0) {
                current = slots[slot];
                continue;
            }
            packer.Put(current, width);
            const uint32_t assigned = ++lastAssigned;
            prefixOf[assigned] = uint16_t(current);
            suffixOf[assigned] = uint8_t(p);
            slots[slot] = uint16_t(assigned);
            current = p;
            key = (p + 3) * 301;
            position = 1;
            // With 8-bit pixels, assigning code 512 widens the next code from 9 to 10 bits. The
            // decoder lags one entry behind, so its next free code is 512 at that same point.
            if (assigned >= limit) {
                limit *= 2;
                ++width;
            } else if (assigned >= LastCodeBeforeClear) {
                // The pending pixel is sent as a plain root before the clear, so the next pixel
                // starts a new string. The prefix and suffix arrays can keep old values, as they
                // are read only through filled slots.
                packer.Put(current, width);
                packer.Put(clearCode, width);
                std::fill(slots.begin(), slots.end(), 0);
                width = initialWidth;
                limit = 1u << initialWidth;
                lastAssigned = endCode;
                haveString = false;
            }
        }
        if (Progress)
            Progress(int(int64_t(r + 1) * 100 / Height));
    }
    // No string is pending when there were no pixels or a clear fell on the last one.
    if (haveString)
        packer.Put(current, width);
    packer.Put(endCode, width);
    packer.Flush();
    return out;
}
