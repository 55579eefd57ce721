/*
 * Encodes indexed pixels as GIF87a straight to disk. All functions share one global State, so only
 * one file can be in progress. Opening writes the header, palette entries are then collected in
 * memory, writing the image puts out colour table, descriptor and pixels, and closing adds the
 * trailer. For the pixels, GifCompress pulls indexes from GifNextPixel, grows strings in a hash
 * table and hands codes to GifPutBits, which packs them into sub-blocks. Failures in the packer
 * are remembered in State.WriteFailed and reported once compression ends.
 */
#include "tools/Gif87Writer.h"

#include "rtl/FileUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// Lies above every 12-bit code, so it can mark an empty slot, an absent prefix and a full table;
// being larger than any width limit, it also triggers the restart in GifCompress.
constexpr std::uint32_t NoCode = 0xFFFF;
constexpr int MaxStrings = 4096;
constexpr int MaxCodeWidth = 12;
constexpr int HashSlots = 9973; // prime, so the probe step reaches every slot
constexpr int HashStep = 2039;
constexpr int SubBlockSize = 255;

struct TGifWriterState {
    std::FILE* Output = nullptr;
    std::vector<std::uint8_t> Palette;
    int Colours = 0;
    int BitsPerPrimary = 8;
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    int ImageLeft = 0, ImageTop = 0, ImageWidth = 0, ImageHeight = 0;
    int PixelX = 0, PixelY = 0;
    int PixelMask = 0;
    const TGifPixelSource* Source = nullptr;

    // One byte longer than a sub-block, because GifPutBits clears the next byte before it checks
    // whether the block is full.
    std::uint8_t Block[SubBlockSize + 1] = {};
    int BlockIndex = 0;
    int FreeBits = 8;
    bool WriteFailed = false;

    std::vector<std::uint8_t> Characters;
    std::vector<std::uint32_t> Prefixes;
    std::vector<std::uint32_t> Slots;
    int StringCount = 0;
};

TGifWriterState State;

bool GifCreateOutput(const AnsiString& fileName) {
    State.Output = std::fopen(SystemFileName(fileName).c_str(), "wbe"); // "e": close-on-exec
    return State.Output != nullptr;
}

// False when buffered bytes could not reach the disk: a failed write too.
bool GifCloseOutput() {
    const bool closed = std::fclose(State.Output) == 0;
    State.Output = nullptr;
    return closed;
}

bool GifWriteBytes(const void* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, State.Output) == count;
}

bool GifWriteByte(int value) {
    const std::uint8_t byte = std::uint8_t(value);
    return GifWriteBytes(&byte, 1);
}

bool GifWriteWord(int value) {
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    return GifWriteBytes(bytes, 2);
}

bool GifWriteScreenDescriptor() {
    int packed = 0;
    // With 16 colours of 8 bits this gives 0x80 | 0x70 | 3 = 0xF3: table present, primaries of 7 +
    // 1 bits, 2^(3 + 1) entries. Without colours the byte stays 0, which announces no table.
    if (State.Colours > 0)
        packed = 0x80 | ((State.BitsPerPrimary - 1) & 7) << 4 | (GifCodeSizeFor(State.Colours) - 1);
    return GifWriteWord(State.ScreenWidth) && GifWriteWord(State.ScreenHeight) && GifWriteByte(packed) &&
           GifWriteByte(0) && GifWriteByte(0);
}

bool GifWriteImageDescriptor() {
    return GifWriteByte(0x2C) && GifWriteWord(State.ImageLeft) && GifWriteWord(State.ImageTop) &&
           GifWriteWord(State.ImageWidth) && GifWriteWord(State.ImageHeight) && GifWriteByte(0);
}

// Codes are packed least significant bit first into sub-blocks of 255 bytes.
void GifBitsReset() {
    State.BlockIndex = 0;
    State.Block[0] = 0;
    State.FreeBits = 8;
}

void GifWriteSubBlock(int count) {
    const bool ok = GifWriteByte(count) && GifWriteBytes(State.Block, std::size_t(count));
    State.WriteFailed |= !ok;
    GifBitsReset();
}

// Splits a code over as many bytes as it needs. A 12-bit code with 5 bits free puts its low 5 bits
// at the top of the current byte and the other 7 in the next, leaving 1 free.
void GifPutBits(std::uint32_t code, int count) {
    while (count > 0) {
        if ((State.BlockIndex == SubBlockSize - 1 && State.FreeBits == 0) ||
            State.BlockIndex > SubBlockSize - 1)
            GifWriteSubBlock(SubBlockSize);
        const int used = 8 - State.FreeBits;
        if (count <= State.FreeBits) {
            State.Block[State.BlockIndex] |= std::uint8_t((code & ((1u << count) - 1)) << used);
            State.FreeBits -= count;
            return;
        }
        State.Block[State.BlockIndex] |= std::uint8_t((code & ((1u << State.FreeBits) - 1)) << used);
        code >>= State.FreeBits;
        count -= State.FreeBits;
        State.Block[++State.BlockIndex] = 0;
        State.FreeBits = 8;
    }
}

void GifBitsFlush() {
    const int pending = State.BlockIndex + (State.FreeBits < 8 ? 1 : 0);
    if (pending > 0)
        GifWriteSubBlock(pending);
}

void GifTableFree() {
    State.Characters = {};
    State.Prefixes = {};
    State.Slots = {};
}

// The slots come out as zeros, and 0 is a valid code, so GifTableClear must run before the first
// search.
bool GifTableAlloc() {
    GifTableFree();
    try {
        State.Characters.resize(MaxStrings);
        State.Prefixes.resize(MaxStrings);
        State.Slots.resize(HashSlots);
    } catch (const std::bad_alloc&) {
        GifTableFree();
        return false;
    }
    return true;
}

// Prefix 100 and character 15 give 3840 ^ 100 = 3940; if that slot is taken, the probe goes on to
// 5979, 8018 and, wrapping round, 84.
int GifHash(std::uint32_t prefix, int character) {
    return int(((std::uint32_t(character) << 8) ^ prefix) % HashSlots);
}

// Returns the new code, or NoCode once there are 4096 strings. That cap leaves more than half the
// slots empty, so probing here and in GifTableFind always meets an empty one.
std::uint32_t GifTableAdd(std::uint32_t prefix, int character) {
    if (State.StringCount >= MaxStrings)
        return NoCode;
    int slot = GifHash(prefix, character);
    while (State.Slots[slot] != NoCode)
        slot = (slot + HashStep) % HashSlots;
    const std::uint32_t code = std::uint32_t(State.StringCount++);
    State.Slots[slot] = code;
    State.Characters[code] = std::uint8_t(character);
    State.Prefixes[code] = prefix;
    return code;
}

std::uint32_t GifTableFind(std::uint32_t prefix, int character) {
    if (prefix == NoCode)
        return std::uint32_t(character); // a single pixel is its own code
    for (int slot = GifHash(prefix, character); State.Slots[slot] != NoCode;
         slot = (slot + HashStep) % HashSlots) {
        const std::uint32_t code = State.Slots[slot];
        if (State.Prefixes[code] == prefix && State.Characters[code] == character)
            return code;
    }
    return NoCode;
}

// Codes are handed out in sequence from 0, so each single pixel gets a code equal to its value and
// the first longer string gets (1 << n) + 2, which is 18 for n = 4.
void GifTableClear(int n) {
    State.StringCount = 0;
    std::fill(State.Slots.begin(), State.Slots.end(), NoCode);
    // The single pixels, then the clear and end codes.
    for (int c = 0; c < (1 << n) + 2; ++c)
        GifTableAdd(NoCode, c);
}

int GifNextPixel() {
    if (State.PixelY >= State.ImageHeight)
        return -1;
    const int value = (*State.Source)(State.ImageLeft + State.PixelX, State.ImageTop + State.PixelY);
    if (++State.PixelX >= State.ImageWidth) {
        State.PixelX = 0;
        ++State.PixelY;
    }
    // The mask keeps the result non-negative, so a source that returns -1 is not mistaken for the
    // end of the image.
    return value & State.PixelMask;
}

int GifCompress(int n) {
    GifBitsReset();
    State.WriteFailed = false;
    if (!GifTableAlloc())
        return gsOutOfMemory;
    GifTableClear(n);
    const std::uint32_t clearCode = 1u << n;
    const std::uint32_t endCode = clearCode + 1;
    int width = n + 1;
    std::uint32_t limit = (1u << width) - 1;
    GifPutBits(clearCode, width);

    std::uint32_t prefix = NoCode;
    // Extends the current string while the table knows it; otherwise its code goes out, the longer
    // string is added and a new string starts at the pixel that did not fit.
    for (int c = GifNextPixel(); c != -1; c = GifNextPixel()) {
        const std::uint32_t found = GifTableFind(prefix, c);
        if (found != NoCode) {
            prefix = found;
            continue;
        }
        GifPutBits(prefix, width);
        // A code past the current width (or a full table) widens the codes; past 12 bits the table starts
        // again.
        if (GifTableAdd(prefix, c) > limit) {
            if (++width > MaxCodeWidth) {
                // The clear code still goes out in 12 bits, the width a decoder is reading at that
                // point; after it both sides fall back to n + 1.
                GifPutBits(clearCode, MaxCodeWidth);
                GifTableClear(n);
                width = n + 1;
            }
            limit = (1u << width) - 1;
        }
        prefix = std::uint32_t(c);
    }
    // Still NoCode when the image had no pixels; the stream then holds just the clear and end
    // codes.
    if (prefix != NoCode)
        GifPutBits(prefix, width);
    GifPutBits(endCode, width);
    GifBitsFlush();
    GifTableFree();
    return State.WriteFailed ? gsWriteFailed : gsOk;
}

} // namespace

int GifCodeSizeFor(int n) {
    if (n <= 0)
        return 0;
    int bits = 1;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

int GifOpenFile(const AnsiString& fileName, int width, int height, int colours, int bitsPerPrimary) {
    if (colours > 256)
        return gsCreateFailed;
    if (State.Output)
        GifCloseOutput();
    State.Colours = colours > 0 ? 1 << GifCodeSizeFor(colours) : 0;
    State.BitsPerPrimary = bitsPerPrimary;
    State.ScreenWidth = width;
    State.ScreenHeight = height;
    if (!GifCreateOutput(fileName))
        return gsCreateFailed;
    // From here on a failure leaves the file open, so the caller still has to call GifCloseFile.
    if (!GifWriteBytes("GIF87a", 6) || !GifWriteScreenDescriptor())
        return gsWriteFailed;
    State.Palette.clear();
    try {
        State.Palette.assign(std::size_t(3 * State.Colours), 0);
    } catch (const std::bad_alloc&) {
        return gsOutOfMemory;
    }
    return gsOk;
}

void GifSetPaletteEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= State.Colours)
        return;
    // Stretches values to the full byte range: with 6 bits per primary, 63 becomes 255 and 32
    // becomes 129.
    const int max = (1 << State.BitsPerPrimary) - 1;
    const auto scale = [max](int value) {
        return std::uint8_t(max > 0 ? value * 255 / max : 0);
    };
    std::uint8_t* entry = &State.Palette[std::size_t(3 * index)];
    entry[0] = scale(red);
    entry[1] = scale(green);
    entry[2] = scale(blue);
}

int GifWriteImage(int left, int top, int width, int height, const TGifPixelSource& pixel) {
    if (!State.Output)
        return gsWriteFailed;
    if (width < 0) {
        width = State.ScreenWidth;
        left = 0;
    }
    if (height < 0) {
        height = State.ScreenHeight;
        top = 0;
    }
    State.ImageLeft = left < 0 ? 0 : left;
    State.ImageTop = top < 0 ? 0 : top;
    State.ImageWidth = width;
    State.ImageHeight = height;
    // Written here rather than on opening because the entries are set in between; the format wants
    // the table right after the screen descriptor.
    if (State.Colours > 0 && !GifWriteBytes(State.Palette.data(), State.Palette.size()))
        return gsWriteFailed;
    if (!GifWriteImageDescriptor())
        return gsWriteFailed;
    // Two bits at least: a code size of 1 (or 0 without a palette) is not a valid GIF.
    int n = GifCodeSizeFor(State.Colours);
    if (n < 2)
        n = 2;
    if (!GifWriteByte(n))
        return gsWriteFailed;
    State.PixelX = 0;
    State.PixelY = width > 0 ? 0 : height; // an empty row holds no pixels
    State.PixelMask = (1 << n) - 1;
    State.Source = &pixel;
    const int status = GifCompress(n);
    State.Source = nullptr;
    if (status != gsOk)
        return status;
    return GifWriteByte(0) ? gsOk : gsWriteFailed;
}

int GifCloseFile() {
    if (!State.Output)
        return gsWriteFailed;
    const bool trailer = GifWriteByte(0x3B);
    const bool closed = GifCloseOutput();
    State.Palette = {};
    return trailer && closed ? gsOk : gsWriteFailed;
}
