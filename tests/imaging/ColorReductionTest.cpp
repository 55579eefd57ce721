/*
 * Runs small synthetic pictures through ReduceColors under six mapping methods and checks the
 * palette and the per-pixel indices that come back. Each test fills a Picture row by row, reduces
 * it, and compares either the raw indices or, through ColorAt, the colour an index leads to.
 * Expected values are worked out from each method's own rule, so a change in rounding, palette
 * order or filler colour shows up here.
 */
#include "imaging/ColorReduction.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Width * Height calls of Add must come before Reduce, which passes on a bare pointer without the
// buffer's length.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;

    void Add(uint8_t R, uint8_t G, uint8_t B) {
        Rgb.push_back(R);
        Rgb.push_back(G);
        Rgb.push_back(B);
    }
    TIndexedImage Reduce(TMappingMethod Method) const {
        return ReduceColors(Rgb.data(), Width, Height, Method);
    }
};

TGIFColorItem ColorAt(const TIndexedImage& Image, size_t Pixel) {
    return Image.Palette[Image.Pixels[Pixel]];
}

TEST(ColorReduction, HistogramKeepsUpTo256ColoursExactlyMostFrequentFirst) {
    Picture picture{20, 20, {}};
    for (int i = 0; i < 400; ++i) {
        // Gives 200 distinct colours, few enough to be kept exactly. Colour 7 occurs 101 times: i
        // = 0 to 99 and again at i = 207. The blue value c * 3 wraps past 255, but red equals c,
        // so the colours stay distinct.
        const int c = i < 100 ? 7 : i % 200; // colour 7 is the most frequent
        picture.Add(uint8_t(c), uint8_t(255 - c), uint8_t(c * 3));
    }
    const TIndexedImage reduced = picture.Reduce(mmHistogram);
    EXPECT_EQ(reduced.Palette[0], (TGIFColorItem{7, 248, 21}));
    for (size_t p = 0; p < 400; ++p) {
        const TGIFColorItem want{picture.Rgb[p * 3], picture.Rgb[p * 3 + 1], picture.Rgb[p * 3 + 2]};
        ASSERT_EQ(ColorAt(reduced, p), want) << p;
    }
    EXPECT_EQ(reduced.Palette[255], (TGIFColorItem{128, 128, 128})) << "unused entries are grey";
}

TEST(ColorReduction, HistogramDropsBlueThenRedThenGreenBitsUntilTheColoursFit) {
    // 256 reds x 2 greens x 16 blues: dropping one blue bit leaves 4096 colours, one red bit more 2048.
    Picture picture{256, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x)
            picture.Add(uint8_t(x), uint8_t(y & 1), uint8_t(y >> 1));
    const TIndexedImage reduced = picture.Reduce(mmHistogram);
    std::set<int> greens;
    for (const TGIFColorItem& c : reduced.Palette) {
        EXPECT_EQ(c.Red % 2 == 1 && c.Red != 128, false);
        EXPECT_EQ(c.Blue % 2 == 1 && c.Blue != 128, false);
        greens.insert(c.Green);
    }
    EXPECT_TRUE(greens.count(1)) << "green keeps its lowest bit";
}

TEST(ColorReduction, HistogramMapsColoursLeftOutToTheNearestEntry) {
    Picture picture{300, 1, {}};
    // Red 100 occurs 45 times, at x = 100 and x = 256 to 299, and each other red once.
    for (int x = 0; x < 300; ++x)
        picture.Add(uint8_t(x < 256 ? x : 100), 0, 0); // 256 reds, red 100 the most frequent
    const TIndexedImage reduced = picture.Reduce(mmHistogram);
    EXPECT_EQ(reduced.Palette[0].Red, 100);
    for (size_t p = 0; p < 300; ++p)
        EXPECT_LE(std::abs(int(ColorAt(reduced, p).Red) - int(picture.Rgb[p * 3])), 1) << p;
}

TEST(ColorReduction, TruncationTablesPickTheNearestLevels) {
    Picture picture{2, 1, {}};
    picture.Add(255, 0, 0);
    picture.Add(25, 26, 127);
    const TIndexedImage six = picture.Reduce(mmTrunc666);
    // Six levels per channel lie 51 apart and the index is 36r + 6g + b. 25 rounds to level 0, 26
    // to level 1 and 127 to level 2, hence 0 + 6 + 2 = 8.
    EXPECT_EQ(six.Pixels, (std::vector<uint8_t>{180, 8}));
    EXPECT_EQ(six.Palette[8], (TGIFColorItem{0, 51, 102}));
    EXPECT_EQ(six.Palette[216], (TGIFColorItem{128, 128, 128}));

    const TIndexedImage seven = picture.Reduce(mmTrunc784);
    // Seven reds, eight greens and four blues make 224 entries, indexed 32r + 4g + b. Here 25, 26
    // and 127 each land on level 1, which gives 37.
    EXPECT_EQ(seven.Pixels, (std::vector<uint8_t>{6 * 32, 1 * 32 + 1 * 4 + 1}));
    EXPECT_EQ(seven.Palette[223], (TGIFColorItem{255, 255, 255}));
    EXPECT_EQ(seven.Palette[224], (TGIFColorItem{128, 128, 128}));
    EXPECT_EQ(NearestLevel(4, 42), 0) << "a tie goes to the lower level";
    EXPECT_EQ(NearestLevel(4, 43), 1);
}

TEST(ColorReduction, MedianCutOfOneFlatColour) {
    for (const auto& [color, want] : std::map<int, TGIFColorItem>{{255, {255, 255, 255}}, {0, {0, 0, 0}}}) {
        Picture picture{3, 3, {}};
        for (int i = 0; i < 9; ++i)
            picture.Add(uint8_t(color), uint8_t(color), uint8_t(color));
        const TIndexedImage reduced = picture.Reduce(mmQuantize);
        EXPECT_EQ(reduced.Palette[0], want);
        EXPECT_EQ(reduced.Pixels, std::vector<uint8_t>(9, 0));
    }
}

TEST(ColorReduction, MedianCutSeparatesDistinctColours) {
    Picture picture{4, 1, {}};
    picture.Add(255, 0, 0);
    picture.Add(0, 255, 0);
    picture.Add(0, 0, 255);
    picture.Add(255, 255, 255);
    const TIndexedImage reduced = picture.Reduce(mmQuantize);
    const std::set<uint8_t> indices(reduced.Pixels.begin(), reduced.Pixels.end());
    EXPECT_EQ(indices.size(), 4u);
    // Even with four colours the entry is not exact: pure red comes back as 255, 15, 15, while
    // white is kept.
    EXPECT_EQ(ColorAt(reduced, 0), (TGIFColorItem{255, 15, 15}));
    EXPECT_EQ(ColorAt(reduced, 3), (TGIFColorItem{255, 255, 255}));
}

TEST(ColorReduction, GreyLevelsAndChannelTriples) {
    Picture picture{3, 2, {}};
    for (int i = 0; i < 6; ++i)
        picture.Add(uint8_t(40 * i), uint8_t(200 - 30 * i), uint8_t(17 * i));
    const TIndexedImage grey = picture.Reduce(mmGrayscale);
    const TIndexedImage tripel = picture.Reduce(mmTripel);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const size_t p = size_t(y) * 3 + x;
            const uint8_t r = picture.Rgb[p * 3], g = picture.Rgb[p * 3 + 1], b = picture.Rgb[p * 3 + 2];
            // The weights add up to 256, so white stays 255. Pixel 1 is (40, 170, 17): 29073 / 256
            // = 113.
            EXPECT_EQ(grey.Pixels[p], (77 * r + 150 * g + 29 * b) / 256);
            const int k = ((1 - y) + x) % 3; // rows counted from the bottom
            // Each pixel keeps one channel in 64 steps, with red at 0, green at 64 and blue at
            // 128. Pixel 0 has k = 1 and green 200, so its index is 64 + 50 = 114.
            EXPECT_EQ(tripel.Pixels[p], k == 0 ? r / 4 : k == 1 ? 64 + g / 4 : 128 + b / 4);
        }
    EXPECT_EQ(grey.Palette[77], (TGIFColorItem{77, 77, 77}));
    EXPECT_EQ(tripel.Palette[64 + 10], (TGIFColorItem{0, 40, 0}));
}

} // namespace
