// Every frame of the corpus, as the test driver writes it, against the raster and transparency that netpbm's
// decoder gives for the same file.
#include "imaging/Netpbm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace kvtest;

namespace {

const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";
const std::string Driver = KV_BINARY_DIR "/bin/kv-gif";

struct OracleCase {
    const char* File;
    // Makes the bytes that the oracle is given; a file the oracle refuses for a reason the reader
    // deliberately accepts is handed over mended.
    std::function<void(std::string&)> Mend;
};

void PrintTo(const OracleCase& Case, std::ostream* os) {
    *os << Case.File;
}

std::vector<OracleCase> Cases() {
    std::vector<OracleCase> cases;
    const char* files[] = {
        "giflib-gamma.gif", "giflib-interlaced.gif", "giflib-settings.gif", "im-16-colors.gif", "im-1x1.gif",
        "im-256-colors.gif", "im-2-colors.gif", "im-anim-disposals.gif", "im-anim-optimized.gif",
        "im-interlaced.gif", "im-large.gif", "im-transparent.gif", "pbm-bilevel.gif", "pbm-gradient.gif",
        "pbm-interlaced-transparent.gif", "pbm-plasma-nolzw.gif", "pbm-plasma.gif", "pbm-ramp-nolzw.gif",
        "pil-1x300.gif", "pil-200-colors.gif", "pil-300x1.gif", "pil-4-colors.gif", "pil-local-tables.gif",
        "pil-transparent.gif", "odd-background-20.gif", "odd-comments.gif", "odd-full-table.gif",
        "odd-interlaced-h1.gif", "odd-interlaced-h2.gif", "odd-interlaced-h3.gif", "odd-interlaced-h9.gif",
        "odd-long-control.gif", "odd-loop-0.gif", "odd-loop-1000.gif", "odd-loop-65535.gif",
        "odd-two-controls.gif", "odd-zero-padding.gif",
        // Damaged: the oracle salvages with -repair what it can, as the reader does.
        "dmg-code-after-clear.gif", "dmg-no-leading-clear.gif", "dmg-no-trailer.gif",
        "dmg-truncated-subblock.gif"};
    for (const char* file : files)
        cases.push_back({file, nullptr});
    cases.push_back({"odd-lowercase-version.gif", [](std::string& gif) {
                         gif.replace(0, 6, "GIF89a");
                     }});
    // A width of 0 in the image descriptor stands for the screen width (10).
    cases.push_back({"odd-zero-width.gif", [](std::string& gif) {
                         gif[30] = 10;
                     }});
    // A plain-text block cancels the graphic control block before it (8 bytes after the 25 of header and
    // table): no transparency.
    cases.push_back({"odd-plain-text.gif", [](std::string& gif) {
                         gif.erase(25, 8);
                     }});
    return cases;
}

class GIFOracle : public testing::TestWithParam<OracleCase> {};

TEST_P(GIFOracle, FramesEqualNetpbmsDecoding) {
    const OracleCase& c = GetParam();
    TempDir dir;
    int status = 0;
    const std::string error =
        RunCommand("'" + Driver + "' frames '" + Corpus + c.File + "' '" + dir.Root() + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << error;

    std::string gif = ReadFile(Corpus + c.File);
    if (c.Mend)
        c.Mend(gif);
    WriteFile(dir.Path("oracle.gif"), gif);
    const auto expected =
        ParseNetpbm(RunCommand("giftopnm -quiet -repair -image=all -alphaout='" + dir.Path("alpha.pbm") +
                               "' '" + dir.Path("oracle.gif") + "'"));
    const std::string alphaFile = ReadFile(dir.Path("alpha.pbm"));
    const auto alphas = alphaFile.empty() ? std::vector<NetpbmImage>() : ParseNetpbm(alphaFile);

    std::vector<NetpbmImage> ours;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.pam", i);
        if (!std::filesystem::exists(dir.Path(name)))
            break;
        ours.push_back(ParseNetpbm(ReadFile(dir.Path(name))).at(0));
    }
    ASSERT_EQ(ours.size(), expected.size());
    for (size_t f = 0; f < ours.size(); ++f) {
        const NetpbmImage& mine = ours[f];
        const NetpbmImage& theirs = expected[f];
        ASSERT_EQ(mine.Depth, 4);
        ASSERT_EQ(mine.Width, theirs.Width) << "frame " << f;
        ASSERT_EQ(mine.Height, theirs.Height) << "frame " << f;
        const size_t pixels = size_t(mine.Width) * mine.Height;
        size_t wrongColor = 0, wrongAlpha = 0;
        for (size_t p = 0; p < pixels; ++p) {
            for (int s = 0; s < 3; ++s) {
                const uint8_t want = theirs.Depth == 3 ? theirs.Samples[p * 3 + s] : theirs.Samples[p];
                wrongColor += mine.Samples[p * 4 + s] != want;
            }
            const uint8_t alpha = f < alphas.size() ? alphas[f].Samples[p] : 255;
            wrongAlpha += mine.Samples[p * 4 + 3] != alpha;
        }
        EXPECT_EQ(wrongColor, 0u) << "frame " << f;
        EXPECT_EQ(wrongAlpha, 0u) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, GIFOracle, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.File;
    name = name.substr(0, name.size() - 4);
    for (char& ch : name)
        if (!std::isalnum(uint8_t(ch)))
            ch = '_';
    return name;
});

} // namespace
