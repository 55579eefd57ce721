/*
 * Turns a true-colour picture into palette indices. ReduceColors prepares a grey palette and
 * zeroed pixels, and the chosen method then fills in both. Histogram and Quantize derive the
 * palette from the picture and keep to the colour limit; the other methods use fixed palettes and
 * compute an index from the pixel's channels, for mmTripel also from its position. In those, the
 * palette order and the pixel formula must be changed together.
 */
#include "imaging/ColorReduction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

TMappingMethod DefaultMappingMethod = mmHistogram;

namespace {

const TGIFColorItem Grey{128, 128, 128};

// Nearest holds the closest level for every channel value in advance. A tie goes to the lower
// level: with seven levels, 64 lies 21 from both 43 and 85 and gets index 1.
struct LevelTable {
    std::vector<uint8_t> Levels;
    std::array<uint8_t, 256> Nearest{};

    explicit LevelTable(std::vector<uint8_t> Values) : Levels(std::move(Values)) {
        for (int v = 0; v < 256; ++v) {
            int best = 0;
            for (int i = 1; i < int(Levels.size()); ++i)
                if (std::abs(v - Levels[i]) < std::abs(v - Levels[best]))
                    best = i;
            Nearest[v] = uint8_t(best);
        }
    }
};

// The tables are built on the first call and then shared; any count other than 4, 6 or 7 gets the
// eight levels.
const LevelTable& Table(int Levels) {
    static const LevelTable four({0, 85, 170, 255});
    static const LevelTable six({0, 51, 102, 153, 204, 255});
    static const LevelTable seven({0, 43, 85, 128, 170, 213, 255});
    static const LevelTable eight({0, 36, 73, 109, 146, 182, 219, 255});
    switch (Levels) {
    case 4:
        return four;
    case 6:
        return six;
    case 7:
        return seven;
    default:
        return eight;
    }
}

// Visits the pixels rows from the bottom, as the bitmap stores them, calling Visit(index, r, g, b).
template <typename F>
void BottomUp(const uint8_t* Rgb, int Width, int Height, F Visit) {
    for (int y = Height - 1; y >= 0; --y)
        for (int x = 0; x < Width; ++x) {
            const size_t i = size_t(y) * Width + x;
            Visit(i, Rgb[i * 3], Rgb[i * 3 + 1], Rgb[i * 3 + 2]);
        }
}

// Most frequent colours; low bits are dropped from the channel masks until at most 2049 colours remain.
void Histogram(const uint8_t* Rgb, int Width, int Height, int Colors, TIndexedImage& Out) {
    constexpr int MaxColors = 2049;
    constexpr int Slots = 5191;
    // Bits kept per channel. When a new colour no longer fits, one bit goes, in the order blue,
    // red, green, and counting starts over: 8-8-8, 8-8-7, 7-8-7, 7-7-7. At 4-4-3 only 2048 colours
    // are possible, so the loop ends there at the latest.
    int bits[3] = {8, 8, 8};
    struct Entry {
        uint32_t Color;
        int Count;
    };
    std::vector<Entry> entries;
    // Hash table of indices into entries, -1 for a free slot. It has more slots than MaxColors, so
    // the search in slotOf ends at the colour or at a free slot.
    std::vector<int16_t> slots(Slots);
    uint8_t mask[3];
    auto key = [&](uint8_t r, uint8_t g, uint8_t b) {
        return uint32_t(r & mask[0]) << 16 | uint32_t(g & mask[1]) << 8 | (b & mask[2]);
    };
    auto slotOf = [&](uint32_t color) {
        const int r = color >> 16, g = (color >> 8) & 0xFF, b = color & 0xFF;
        int slot = int(int64_t(r + g) * (g + b) * (r + b) % Slots);
        while (slots[slot] >= 0 && entries[slots[slot]].Color != color)
            slot = slot + 1 == Slots ? 0 : slot + 1;
        return slot;
    };
    for (bool fits = false; !fits;) {
        for (int c = 0; c < 3; ++c)
            mask[c] = uint8_t(0xFF << (8 - bits[c]));
        entries.clear();
        std::fill(slots.begin(), slots.end(), -1);
        fits = true;
        const size_t pixels = size_t(Width) * Height;
        for (size_t n = 0; n < pixels && fits; ++n) {
            // Starts at the bottom row like BottomUp, but as a plain loop that can stop once the
            // colours do not fit.
            const size_t i = (size_t(Height - 1 - n / Width)) * Width + n % Width;
            const uint32_t color = key(Rgb[i * 3], Rgb[i * 3 + 1], Rgb[i * 3 + 2]);
            const int slot = slotOf(color);
            if (slots[slot] >= 0) {
                ++entries[slots[slot]].Count;
            } else if (int(entries.size()) == MaxColors) {
                fits = false;
                if (bits[0] < bits[1])
                    --bits[1];
                else if (bits[0] > bits[2])
                    --bits[0];
                else
                    --bits[2];
            } else {
                slots[slot] = int16_t(entries.size());
                entries.push_back({color, 1});
            }
        }
    }

    std::vector<int> byCount(entries.size());
    std::iota(byCount.begin(), byCount.end(), 0);
    // Stable, so colours with equal counts keep the order in which they were first met.
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](int a, int b) { return entries[a].Count > entries[b].Count; });
    const int taken = std::min<int>(Colors, int(entries.size()));
    std::vector<uint8_t> entryOf(entries.size());
    for (int i = 0; i < taken; ++i) {
        // The palette gets the masked colour: with 7 bits left, 255 becomes 254.
        const uint32_t c = entries[byCount[i]].Color;
        Out.Palette[i] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        entryOf[byCount[i]] = uint8_t(i);
    }
    // Colours without a palette entry of their own take the nearest by squared distance; a tie
    // goes to the earlier entry, which is at least as frequent.
    for (size_t k = taken; k < byCount.size(); ++k) {
        const uint32_t c = entries[byCount[k]].Color;
        const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        int best = 0, bestDistance = INT32_MAX;
        for (int i = 0; i < taken; ++i) {
            const TGIFColorItem& p = Out.Palette[i];
            const int distance =
                (r - p.Red) * (r - p.Red) + (g - p.Green) * (g - p.Green) + (b - p.Blue) * (b - p.Blue);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        entryOf[byCount[k]] = uint8_t(best);
    }
    // The masks and the table are still those of the last, complete count, so every pixel finds
    // its entry again.
    BottomUp(Rgb, Width, Height, [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
        Out.Pixels[i] = entryOf[slots[slotOf(key(r, g, b))]];
    });
}

// Median cut over the 4096 cells of the upper four bits of each channel.
void Quantize(const uint8_t* Rgb, int Width, int Height, int Colors, TIndexedImage& Out) {
    // For example, (200, 100, 50) has upper bits 12, 6 and 3 and falls into cell 12 * 256 + 6 * 16
    // + 3 = 3171.
    auto cellOf = [](uint8_t r, uint8_t g, uint8_t b) {
        return (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    };
    std::vector<int> pixelsIn(4096, 0);
    BottomUp(Rgb, Width, Height,
             [&](size_t, uint8_t r, uint8_t g, uint8_t b) { ++pixelsIn[cellOf(r, g, b)]; });

    struct Box {
        std::vector<int> Cells;
        int64_t Pixels = 0;
        int Lower[3] = {0, 0, 0};
        int Extent[3] = {255, 255, 255};
    };
    std::vector<Box> boxes(1);
    for (int cell = 0; cell < 4096; ++cell)
        if (pixelsIn[cell] > 0) {
            boxes[0].Cells.push_back(cell);
            boxes[0].Pixels += pixelsIn[cell];
        }
    auto nibble = [](int cell, int channel) {
        return (cell >> (8 - 4 * channel)) & 15;
    };

    while (int(boxes.size()) < Colors) {
        int chosen = -1, channel = 0;
        // Picks the box and channel with the largest extent, the earlier one on a tie. When no box
        // has two cells left, the picture has fewer occupied cells than Colors and the cutting
        // ends.
        for (int b = 0; b < int(boxes.size()); ++b) {
            if (boxes[b].Cells.size() <= 1)
                continue;
            for (int c = 0; c < 3; ++c)
                if (chosen < 0 || boxes[b].Extent[c] > boxes[chosen].Extent[channel]) {
                    chosen = b;
                    channel = c;
                }
        }
        if (chosen < 0)
            break;
        Box& box = boxes[chosen];
        std::stable_sort(box.Cells.begin(), box.Cells.end(),
                         [&](int a, int b) { return nibble(a, channel) < nibble(b, channel); });
        const int64_t half = box.Pixels / 2;
        // Each side keeps at least one cell. Cells of 10, 20, 30 and 40 pixels have half = 50: 10
        // + 20 fits, 30 more does not, so two cells with 30 pixels stay and 70 pixels move to the
        // second box.
        size_t firstPart = 1;
        int64_t sum = pixelsIn[box.Cells[0]];
        while (firstPart + 1 < box.Cells.size() && sum + pixelsIn[box.Cells[firstPart]] <= half)
            sum += pixelsIn[box.Cells[firstPart++]];
        Box second;
        second.Cells.assign(box.Cells.begin() + firstPart, box.Cells.end());
        second.Pixels = box.Pixels - sum;
        std::copy(std::begin(box.Lower), std::end(box.Lower), second.Lower);
        std::copy(std::begin(box.Extent), std::end(box.Extent), second.Extent);
        const int upper = box.Lower[channel] + box.Extent[channel];
        // Only the sides at the cut shrink to the cells: a range from 0 to 255 cut between nibbles
        // 5 and 6 leaves the first box extent 80, and the second starts at 96 with extent 159.
        second.Lower[channel] = nibble(second.Cells.front(), channel) * 16;
        second.Extent[channel] = upper - second.Lower[channel];
        box.Cells.resize(firstPart);
        box.Pixels = sum;
        box.Extent[channel] = nibble(box.Cells.back(), channel) * 16 - box.Lower[channel];
        // This comes last because growing the vector may move the boxes and invalidate the
        // reference box.
        boxes.push_back(std::move(second));
    }

    std::vector<uint8_t> boxOf(4096, 0);
    for (size_t b = 0; b < boxes.size(); ++b) {
        int total[3] = {0, 0, 0};
        for (int cell : boxes[b].Cells) {
            boxOf[cell] = uint8_t(b);
            // Each cell counts once, however many pixels it has, with the upper end of its range:
            // nibble 15 gives 255, so white stays white.
            for (int c = 0; c < 3; ++c)
                total[c] += nibble(cell, c) * 16 + 15;
        }
        // An empty picture leaves one box without cells; the 1 avoids a division by zero.
        const int count = std::max<int>(1, int(boxes[b].Cells.size()));
        TGIFColorItem color{uint8_t(total[0] / count), uint8_t(total[1] / count), uint8_t(total[2] / count)};
        // The darkest cell averages to (15, 15, 15); without this step black would turn dark grey.
        if (color.Red <= 16 && color.Green <= 16 && color.Blue <= 16)
            color = {};
        Out.Palette[b] = color;
    }
    for (size_t b = boxes.size(); b < 256; ++b)
        Out.Palette[b] = {};
    BottomUp(Rgb, Width, Height,
             [&](size_t i, uint8_t r, uint8_t g, uint8_t b) { Out.Pixels[i] = boxOf[cellOf(r, g, b)]; });
}

} // namespace

// Gives an index into the table, not a channel value: 76 with six levels gives 1, for level 51.
int NearestLevel(int Levels, uint8_t Value) {
    return Table(Levels).Nearest[Value];
}

TIndexedImage ReduceColors(const uint8_t* Rgb, int Width, int Height, TMappingMethod Method, int Colors) {
    TIndexedImage out;
    out.Width = Width;
    out.Height = Height;
    out.BitsPerPixel = 8;
    out.Palette.assign(256, Grey);
    out.Pixels.assign(size_t(Width) * Height, 0);
    // At least 1 gives Histogram an entry to map the other colours to; at most 256 keeps an index
    // within a byte.
    Colors = std::clamp(Colors, 1, 256);

    switch (Method) {
    case mmHistogram:
        Histogram(Rgb, Width, Height, Colors, out);
        break;
    case mmQuantize:
        Quantize(Rgb, Width, Height, Colors, out);
        break;
    case mmTrunc784:
    case mmTrunc666: {
        const bool is784 = Method == mmTrunc784;
        const LevelTable& red = Table(is784 ? 7 : 6);
        const LevelTable& green = Table(is784 ? 8 : 6);
        const LevelTable& blue = Table(is784 ? 4 : 6);
        const int gSteps = int(green.Levels.size()), bSteps = int(blue.Levels.size());
        // Fills 7 * 8 * 4 = 224 or 6 * 6 * 6 = 216 entries; the rest stay grey. Blue counts
        // fastest: in mmTrunc666, (255, 128, 0) has levels 5, 3 and 0 and so index (5 * 6 + 3) * 6
        // + 0 = 198.
        for (size_t r = 0; r < red.Levels.size(); ++r)
            for (int g = 0; g < gSteps; ++g)
                for (int b = 0; b < bSteps; ++b)
                    out.Palette[(r * gSteps + g) * bSteps + b] = {red.Levels[r], green.Levels[g],
                                                                  blue.Levels[b]};
        BottomUp(Rgb, Width, Height, [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
            out.Pixels[i] = uint8_t((red.Nearest[r] * gSteps + green.Nearest[g]) * bSteps + blue.Nearest[b]);
        });
        break;
    }
    case mmTripel:
        for (int i = 0; i < 64; ++i) {
            out.Palette[i] = {uint8_t(4 * i), 0, 0};
            out.Palette[64 + i] = {0, uint8_t(4 * i), 0};
            out.Palette[128 + i] = {0, 0, uint8_t(4 * i)};
            out.Palette[192 + i] = {};
        }
        BottomUp(Rgb, Width, Height, [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
            // Each pixel keeps a single channel, in turn along the row and shifted by one from row
            // to row. Red 201 becomes index 50, whose entry is red 200.
            const int rowFromBottom = Height - 1 - int(i / Width);
            const int k = (rowFromBottom + int(i % Width)) % 3;
            out.Pixels[i] = uint8_t(k == 0 ? r / 4 : k == 1 ? 64 + g / 4 : 128 + b / 4);
        });
        break;
    case mmGrayscale:
        for (int i = 0; i < 256; ++i)
            out.Palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
        // Palette entry n is grey n, so the grey value serves as the index.
        BottomUp(Rgb, Width, Height,
                 [&](size_t i, uint8_t r, uint8_t g, uint8_t b) { out.Pixels[i] = GrayOf(r, g, b); });
        break;
    }
    return out;
}
