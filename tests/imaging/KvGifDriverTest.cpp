// The test driver's output formats, and the settings it reports against Pillow's reading of the corpus.
#include "imaging/Netpbm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kvtest;

namespace {

const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";
const std::string Driver = KV_BINARY_DIR "/bin/kv-gif";

TEST(KvGif, InfoPrintsOneJsonObject) {
    int status = -1;
    EXPECT_EQ(
        RunCommand("'" + Driver + "' info '" + Corpus + "odd-long-control.gif'", &status),
        "{\"width\":10,\"height\":6,\"loop\":null,\"frames\":[{\"left\":0,\"top\":0,\"width\":10,"
        "\"height\":6,\"delay\":250,\"disposal\":2,\"interlaced\":false,\"transparent\":3,\"colors\":4}]}\n");
    EXPECT_EQ(status, 0);
    EXPECT_NE(RunCommand("'" + Driver + "' info '" + Corpus + "odd-loop-1000.gif'").find("\"loop\":1000,"),
              std::string::npos);
    EXPECT_NE(
        RunCommand("'" + Driver + "' info '" + Corpus + "odd-interlaced-h9.gif'").find("\"interlaced\":true"),
        std::string::npos);
}

TEST(KvGif, FailuresExitWithStatus1AndTheMessage) {
    TempDir dir;
    WriteFile(dir.Path("bad.gif"), "GIF88a");
    int status = 0;
    EXPECT_EQ(RunCommand("'" + Driver + "' info '" + dir.Path("bad.gif") + "' 2>&1", &status),
              "Unknown GIF version\n");
    EXPECT_EQ(status, 1);
    RunCommand("'" + Driver + "' frobnicate 2>/dev/null", &status);
    EXPECT_EQ(status, 1);
}

TEST(KvGif, FramesAreWrittenAsNumberedPamFiles) {
    TempDir dir;
    int status = -1;
    RunCommand("'" + Driver + "' frames '" + Corpus + "im-anim-disposals.gif' '" + dir.Root() + "'", &status);
    ASSERT_EQ(status, 0);
    for (const char* name : {"frame-000.pam", "frame-001.pam", "frame-002.pam", "frame-003.pam"}) {
        const std::string pam = ReadFile(dir.Path(name));
        EXPECT_EQ(pam.rfind("P7\nWIDTH 40\nHEIGHT 30\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 0),
                  0u)
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("frame-004.pam")));
}

// Pillow applies a graphic control block that a plain-text block cancels, gives a zero-width frame no width
// and refuses a lower-case signature; the reader does otherwise on purpose.
class KvGifInfo : public testing::TestWithParam<std::string> {};

TEST_P(KvGifInfo, SettingsEqualPillows) {
    int status = -1;
    const std::string differences =
        RunCommand("'" + Driver + "' info '" + Corpus + GetParam() +
                       "' | /usr/bin/python3 '" KV_SOURCE_DIR "/tests/imaging/pillow_info.py' '" + Corpus +
                       GetParam() + "' 2>&1",
                   &status);
    EXPECT_EQ(status, 0) << differences;
}

std::vector<std::string> PillowReadable() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus)) {
        const std::string name = entry.path().filename().string();
        if (name != "odd-plain-text.gif" && name != "odd-zero-width.gif" &&
            name != "odd-lowercase-version.gif")
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(Corpus, KvGifInfo, testing::ValuesIn(PillowReadable()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& ch : name)
        if (!std::isalnum(uint8_t(ch)))
            ch = '_';
    return name;
});

} // namespace
