// The test driver's output formats, and the settings it reports against Pillow's reading of the corpus.
#include "imaging/Netpbm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

using namespace kvtest;

namespace {

// File names are appended straight to this path, so its closing slash has to stay. Commands put
// each path in single quotes for the shell, which a path containing a single quote would break.
const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";
const std::string Driver = KV_BINARY_DIR "/bin/kv-gif";

TEST(KvGif, InfoPrintsOneJsonObject) {
    // Starts at a value the test does not accept, so a status that was never filled in cannot pass
    // as success.
    int status = -1;
    // The whole line is compared, so the order of the keys and the closing newline are part of the
    // format. A file without a loop count gives null, not 0.
    EXPECT_EQ(
        RunCommand("'" + Driver + "' info '" + Corpus + "odd-long-control.gif'", &status),
        "{\"width\":10,\"height\":6,\"loop\":null,\"frames\":[{\"left\":0,\"top\":0,\"width\":10,"
        "\"height\":6,\"delay\":250,\"disposal\":2,\"interlaced\":false,\"transparent\":3,\"colors\":4}]}\n");
    EXPECT_EQ(status, 0);
    // The comma belongs to the search text: without it a loop count of 10000 would match as well.
    EXPECT_NE(RunCommand("'" + Driver + "' info '" + Corpus + "odd-loop-1000.gif'").find("\"loop\":1000,"),
              std::string::npos);
    EXPECT_NE(
        RunCommand("'" + Driver + "' info '" + Corpus + "odd-interlaced-h9.gif'").find("\"interlaced\":true"),
        std::string::npos);
}

TEST(KvGif, FailuresExitWithStatus1AndTheMessage) {
    TempDir dir;
    WriteFile(dir.Path("bad.gif"), "GIF88a");
    // Starts at 0 because 1 is expected here.
    int status = 0;
    // RunCommand returns standard output only, so 2>&1 is what brings the error message into the
    // comparison.
    EXPECT_EQ(RunCommand("'" + Driver + "' info '" + dir.Path("bad.gif") + "' 2>&1", &status),
              "Unknown GIF version\n");
    EXPECT_EQ(status, 1);
    // An unknown subcommand must fail too. Its message is thrown away, only the status counts.
    RunCommand("'" + Driver + "' frobnicate 2>/dev/null", &status);
    EXPECT_EQ(status, 1);
}

// Numbers start at 000 and have three digits. The four files present and the fifth one absent
// together pin the frame count to exactly four.
TEST(KvGif, FramesAreWrittenAsNumberedPamFiles) {
    TempDir dir;
    int status = -1;
    RunCommand("'" + Driver + "' frames '" + Corpus + "im-anim-disposals.gif' '" + dir.Root() + "'", &status);
    ASSERT_EQ(status, 0);
    for (const char* name : {"frame-000.pam", "frame-001.pam", "frame-002.pam", "frame-003.pam"}) {
        const std::string pam = ReadFile(dir.Path(name));
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the file begins with this header. The pixel data after it is not looked at.
        EXPECT_EQ(pam.rfind("P7\nWIDTH 40\nHEIGHT 30\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 0),
                  0u)
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("frame-004.pam")));
}

// Pillow applies a graphic control block that a plain-text block cancels, gives a zero-width frame no width
// and refuses a lower-case signature; the reader does otherwise on purpose.
class KvGifInfo : public testing::TestWithParam<std::string> {};

// The driver's JSON goes through the pipe into the Python script, which gets the same picture as
// its argument. The shell reports the status of the last command in a pipe, so the status is the
// script's and not the driver's. What the script prints becomes the failure text.
TEST_P(KvGifInfo, SettingsEqualPillows) {
    int status = -1;
    const std::string differences =
        RunCommand("'" + Driver + "' info '" + Corpus + GetParam() +
                       "' | /usr/bin/python3 '" KV_SOURCE_DIR "/tests/imaging/pillow_info.py' '" + Corpus +
                       GetParam() + "' 2>&1",
                   &status);
    EXPECT_EQ(status, 0) << differences;
}

// The instantiation calls this while gtest registers its tests, not inside a test, and a missing
// corpus directory makes the iterator throw. A file added to the corpus becomes a test case
// without a change here.
std::vector<std::string> PillowReadable() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus)) {
        const std::string name = entry.path().filename().string();
        if (name != "odd-plain-text.gif" && name != "odd-zero-width.gif" &&
            name != "odd-lowercase-version.gif")
            files.push_back(name);
    }
    // A directory is listed in no fixed order; sorting keeps the order of the tests the same from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// gtest accepts only letters, digits and underscores in a test name, and no name twice. The last
// four characters are cut off as the extension, so odd-loop-1000.gif becomes odd_loop_1000. Two
// files whose names differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Corpus, KvGifInfo, testing::ValuesIn(PillowReadable()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& ch : name)
        if (!std::isalnum(uint8_t(ch)))
            ch = '_';
    return name;
});

} // namespace

namespace {

// One picture to encode, described by a function that gives the red, green and blue of the pixel
// in column X and row Y.
struct EncodeCase {
    const char* Name;
    int Width;
    int Height;
    std::function<std::array<uint8_t, 3>(int X, int Y)> Color;
    bool Exact; // at most 256 colours: every decoder must give the input back
};

// gtest finds this by its name and prints the case by it in messages, instead of dumping the bytes
// of the struct.
void PrintTo(const EncodeCase& Case, std::ostream* os) {
    *os << Case.Name;
}

// Keeps the first three bytes of each pixel of Depth bytes, so Depth must be at least 3. With
// Depth 4, eight bytes give six and the alpha samples are dropped. An incomplete pixel at the end
// is left out.
std::vector<uint8_t> Rgb(const std::string& Output, int Depth) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i + Depth <= Output.size(); i += Depth)
        rgb.insert(rgb.end(), Output.begin() + i, Output.begin() + i + 3);
    return rgb;
}

class KvGifEncode : public testing::TestWithParam<EncodeCase> {};

// Encodes a generated picture, then decodes the file with the driver itself and with three other
// programs. Every result is brought to plain RGB bytes before comparing.
TEST_P(KvGifEncode, OutputDecodesAlikeInNetpbmPillowImageMagickAndOurs) {
    const EncodeCase& c = GetParam();
    TempDir dir;
    std::string pam = "P7\nWIDTH " + std::to_string(c.Width) + "\nHEIGHT " + std::to_string(c.Height) +
                      "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    std::vector<uint8_t> input;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            for (uint8_t sample : c.Color(x, y))
                input.push_back(sample);
    pam.append(input.begin(), input.end());
    WriteFile(dir.Path("in.pam"), pam);
    const std::string gif = dir.Path("out.gif");
    int status = -1;
    const std::string error =
        RunCommand("'" + Driver + "' encode '" + dir.Path("in.pam") + "' '" + gif + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << error;

    RunCommand("'" + Driver + "' frames '" + gif + "' '" + dir.Root() + "'");
    const std::vector<uint8_t> frame = ParseNetpbm(ReadFile(dir.Path("frame-000.pam"))).at(0).Samples;
    const std::vector<uint8_t> ours = Rgb(std::string(frame.begin(), frame.end()), 4);
    // giftopnm may answer with one sample per pixel when a picture has only greys. The loop below
    // then repeats that sample three times, so that black and white compares with RGB.
    const NetpbmImage decoded = ParseNetpbm(RunCommand("giftopnm -quiet '" + gif + "'")).at(0);
    std::vector<uint8_t> netpbm;
    for (size_t i = 0; i < decoded.Samples.size(); i += decoded.Depth)
        for (int s = 0; s < 3; ++s)
            netpbm.push_back(decoded.Samples[i + (decoded.Depth == 3 ? s : 0)]);
    const std::vector<uint8_t> pillow =
        Rgb(RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                       "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())\" '" +
                       gif + "'"),
            3);
    const std::vector<uint8_t> magick = Rgb(RunCommand("/usr/bin/convert '" + gif + "' -depth 8 rgb:-"), 3);
    // The other decoders are held against our decoding and not against the input, because a
    // picture with too many colours for a GIF table cannot come back unchanged.
    EXPECT_EQ(netpbm, ours);
    EXPECT_EQ(pillow, ours);
    EXPECT_EQ(magick, ours);
    if (c.Exact) {
        EXPECT_EQ(ours, input);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Driver, KvGifEncode,
    testing::Values(
        EncodeCase{
            "TwoColours", 13, 7,
            [](int x, int y) {
                // A chequerboard: neighbouring pixels always differ.
                return (x + y) % 2 ? std::array<uint8_t, 3>{255, 255, 255} : std::array<uint8_t, 3>{0, 0, 0};
            },
            true},
        EncodeCase{"FortyColours", 64, 48,
                   [](int x, int y) {
                       // x / 8 runs from 0 to 7 and y / 10 from 0 to 4, which makes 8 * 5 = 40
                       // colours.
                       return std::array<uint8_t, 3>{uint8_t(x / 8 * 30), uint8_t(y / 10 * 50), 9};
                   },
                   true},
        EncodeCase{"TwoHundredFiftySixColours", 256, 20,
                   [](int x, int) {
                       // Each column has its own colour, so the 256 columns fill the largest
                       // possible colour table exactly. x * 7 wraps at 256, which does no harm as
                       // x alone already tells the colours apart.
                       return std::array<uint8_t, 3>{uint8_t(x), uint8_t(255 - x), uint8_t(x * 7)};
                   },
                   true},
        EncodeCase{"TrueColour", 200, 150,
                   [](int x, int y) {
                       // Every pixel has a colour of its own, 200 * 150 = 30000 in all, so the
                       // encoder has to reduce them.
                       return std::array<uint8_t, 3>{uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
                   },
                   false}),
    [](const auto& info) { return info.param.Name; });

} // namespace
