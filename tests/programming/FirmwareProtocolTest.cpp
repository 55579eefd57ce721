// The block protocol, region programming, the serial logo and the combined block-then-boot sequence, end to
// end against an instrument whose firmware takes blocks, kernel frames and boot records.
#include "programming/AbortWhen.h"
#include "programming/EngineRig.h"
#include "programming/FailingFile.h"
#include "sim/FirmwareInstrument.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kvtest {
namespace {

constexpr std::size_t ImageSize = 512 * 1024;

// A 512 KiB image with erased stretches, so that some blocks are all 0xFF: a dozen blocks go out, each its
// time on the line.
Bytes BlockImage(std::uint32_t seed) {
    // Data remains at 0 to 3 KiB and 7 to 16 KiB, which makes 3 + 9 = 12 blocks of 1024 bytes. The
    // erased gap between them would expose a sender that moves later blocks down when it skips
    // some.
    Bytes image = SeededBytes(ImageSize, seed);
    std::fill(image.begin() + 3 * 1024, image.begin() + 7 * 1024, 0xFF);
    std::fill(image.begin() + 16 * 1024, image.end(), 0xFF);
    return image;
}

// Start must come before ExpectClean, which reads the device's errors through Instrument.
class FirmwareProtocolTest : public ::testing::Test {
protected:
    // A second call replaces the device on the line, so a reference from an earlier call must not
    // be used afterwards.
    kvsim::FirmwareInstrument& Start(kvsim::FirmwareOptions options = {}) {
        Instrument = &Rig.Serve(std::make_unique<kvsim::FirmwareInstrument>(options));
        return *Instrument;
    }
    void ExpectClean(const RunOutcome& outcome) const {
        EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
        EXPECT_TRUE(outcome.Messages.empty());
        const auto violations = Instrument->Errors();
        // front() is evaluated just when the check fails, and then the list has an entry.
        EXPECT_TRUE(violations.empty()) << violations.front();
    }

    EngineRig Rig;
    kvsim::FirmwareInstrument* Instrument = nullptr;
};

TEST_F(FirmwareProtocolTest, EverySectionGoesOutAsAnImageWithItsOwnHandshake) {
    auto& device = Start();
    Rig.UseFirmware({{"3860", BlockImage(1)}, {"second", BlockImage(2)}});
    Rig.Host.BaudItem = 3;
    ExpectClean(Rig.Run());
    const auto images = device.Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_TRUE(images[0] == Rig.SectionData(0));
    EXPECT_TRUE(images[1] == Rig.SectionData(1));
    EXPECT_EQ(Rig.Host.Comm->BaudRate(), br57600);
}

TEST_F(FirmwareProtocolTest, TheFixedRateSendsNoBaudFrameAndStaysForLaterRuns) {
    // Choice 1 of "3185": the firmware frame, then the whole run at 57600.
    auto& device = Start({.Rate = 57600});
    Rig.UseFirmware({{"3185", BlockImage(3)}});
    Rig.Host.ConnectionSelection = 1;
    // The item does not decide the rate here: with choice 1 the port must still end at 57600.
    Rig.Host.BaudItem = 4;
    ExpectClean(Rig.Run());
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == Rig.SectionData(0));
    // The test does not set this flag itself; it expects the run to leave it set.
    EXPECT_TRUE(Rig.Host.FixedBaud57600);
    EXPECT_EQ(Rig.Host.Comm->BaudRate(), br57600);
}

// Abort once every block is taken: the device holds the whole image and is restarted into it.
TEST_F(FirmwareProtocolTest, AnAbortAfterTheLastBlockStillRestartsTheDevice) {
    auto& device = Start();
    Rig.UseFirmware({{"3860", BlockImage(6)}});
    // The abort comes due once the last progress shown reaches 100.
    AbortWhen person(Rig.Host,
                     [this] { return !Rig.Host.Progress.empty() && Rig.Host.Progress.back() >= 100; });
    const RunOutcome outcome = Rig.Run();
    // Without this check, a run that ended before the press would pass as an ordinary success.
    ASSERT_GE(person.PressedAt(), 0);
    ExpectClean(outcome);
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == Rig.SectionData(0));
}

// A pass with a refused block does not count: every block goes again, in a session of its own.
TEST_F(FirmwareProtocolTest, RefusedBlocksAreSentAgain) {
    auto& device = Start();
    device.SetFaults(kvsim::NakAt({1, 5}));
    Rig.UseFirmware({{"3860", BlockImage(4)}});
    ExpectClean(Rig.Run());
    // One image, not two: the pass with the refused blocks must not leave an image of its own.
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == Rig.SectionData(0));
}

TEST_F(FirmwareProtocolTest, AFailedEarlierSectionIsReportedAndEndsTheRun) {
    auto& device = Start();
    // The first section has 4096 bytes instead of 512 KiB and is refused. The second would be
    // valid, so the empty image list below also shows that the run did not go on to it.
    Rig.UseFirmware({{"3860", SeededBytes(4096, 1)}, {"second", BlockImage(2)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2}) << "an image of another size, before any block";
    EXPECT_TRUE(device.Images().empty());
}

TEST_F(FirmwareProtocolTest, ADualDeviceAnsweringTheEnquiryTakesTheBlockImageThenItsKernelSection) {
    for (const bool withKernelSection : {true, false}) {
        auto& device = Start();
        // The image comes from section 1 and the kernel data from section 2; the 100 bytes of
        // section 0 are not expected in either place.
        std::vector<FirmwareSection> sections = {{"vuxlEMA--590", SeededBytes(100, 1)},
                                                 {"image", BlockImage(8)},
                                                 {"kernel", SeededBytes(2500, 9)}};
        if (!withKernelSection)
            sections.pop_back();
        Rig.UseFirmware(sections);
        Rig.Host.BaudItem = 2;
        const RunOutcome outcome = Rig.Run();
        ASSERT_EQ(device.Images().size(), 1u);
        EXPECT_TRUE(device.Images()[0] == Rig.SectionData(1));
        if (withKernelSection) {
            ExpectClean(outcome);
            EXPECT_TRUE(device.Memory(0, 2500) == Rig.SectionData(2));
        } else {
            // The block image alone does not program the device: the run says why it failed.
            EXPECT_FALSE(outcome.Succeeded);
            EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2});
        }
        // Messages gather in the host over runs, so each round leaves an empty list for the next.
        Rig.Host.Messages.clear();
    }
}

TEST_F(FirmwareProtocolTest, ARegionGoesThroughTheBlockProtocolWhenTheDeviceAnswersTheEnquiry) {
    auto& device = Start();
    // The region runs from the offset at 76 to the one at 92, here from 2048 to 72048, which is
    // 70000 bytes.
    const Bytes section = RegionSection(6, 2048, 2048 + 70000, 200000, 210000);
    Rig.UseFirmware({{"JX4600", section, "01.000", 'A'}});
    const RunOutcome outcome = Rig.Run([](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 1); });
    ExpectClean(outcome);
    ASSERT_EQ(device.Images().size(), 1u);
    // The region lands at the start of the image, not at its offset in the section, and the rest
    // of the 512 KiB is erased.
    Bytes expected(ImageSize, 0xFF);
    std::copy(section.begin() + 2048, section.begin() + 2048 + 70000, expected.begin());
    EXPECT_TRUE(device.Images()[0] == expected);
    // One prompt, for page 9, must have been shown, and it must be closed again when the run ends.
    EXPECT_EQ(Rig.Host.PromptPages, std::vector<int>{9});
    EXPECT_FALSE(Rig.Host.PromptOpen);
}

struct RegionCase {
    const char* Name;
    int Type;
    std::string PartCode;
    bool Upper; // the region between the offsets at 92 and 108
};

void PrintTo(const RegionCase& c, std::ostream* out) {
    *out << c.Name;
}

class KernelRegionTest : public FirmwareProtocolTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(KernelRegionTest, ARegionGoesThroughTheKernelFramesWithItsTrailer) {
    auto& device = Start({.Rate = 115200,
                          .AnswersEnquiry = false,
                          .AnswersKernelSync = true,
                          .PartCode = GetParam().PartCode});
    // The offsets are 4096, 9096 and 12168. The lower region is thus 5000 bytes long and the upper
    // one 3072.
    const Bytes section = RegionSection(7, 4096, 4096 + 5000, 4096 + 5000 + 3072, 20000);
    const Bytes next = SeededBytes(300, 8);
    Rig.UseFirmware({{"JX3500", section, "01.000", 'A'}, {"next", next, "01.000", 'A'}});
    const int type = GetParam().Type;
    ExpectClean(Rig.Run([type](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, type); }));
    const std::size_t start = GetParam().Upper ? 4096 + 5000 : 4096;
    const std::size_t length = GetParam().Upper ? 3072 : 5000;
    EXPECT_TRUE(device.Memory(0, length) == Slice(section, start, length));
    // The last block's bytes past the region are erased flash.
    EXPECT_EQ(device.Memory(std::uint32_t(length), 8), Bytes(8, 0xFF));
    // The trailer is 1024 bytes at a fixed address: 960 zeros and then the first 64 bytes of the
    // next section's data. That is why the file needs a second section.
    const Bytes trailer = device.Memory(0x3F9C00, 1024);
    EXPECT_EQ(Bytes(trailer.begin(), trailer.begin() + 960), Bytes(960, 0));
    EXPECT_TRUE(Bytes(trailer.begin() + 960, trailer.end()) == Slice(next, 0, 64));
    // The part code is written just when the device holds a different one: "OTHER-PART" is
    // replaced, while a device that already has "YQ2452-01-X" gets no write.
    EXPECT_EQ(device.StoredPartCode(), GetParam().PartCode == "YQ2452-01-X" ? "" : "YQ2452-01-X");
    EXPECT_EQ(device.EndCommands(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, KernelRegionTest,
                         ::testing::Values(RegionCase{"Type13", 13, "YQ2452-01-X", true},
                                           RegionCase{"Type3", 3, "OTHER-PART", false},
                                           RegionCase{"Type8", 8, "YQ2452-01-X", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FirmwareProtocolTest, RegionOffsetsOutsideTheSectionAreRefused) {
    Start();
    // The region would start at 5000 and end at 4000, a length of -1000, although both offsets lie
    // inside the 8000 bytes.
    Rig.UseFirmware({{"JX4600", RegionSection(9, 5000, 4000, 6000, 8000), "01.000", 'A'}});
    const RunOutcome outcome = Rig.Run([](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 1); });
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2});
}

// A file the kernel mode refuses leaves the device as it was: the region's offsets and the next section that
// the trailer takes its bytes from are checked before the part code and the erase.
TEST_F(FirmwareProtocolTest, AFileTheKernelModeRefusesIsRefusedBeforeTheErase) {
    // In the first case the region ends before it starts, 5000 against 4000. In the second the
    // region from 1024 to 3000 is sound, but no section follows to fill the trailer.
    const struct {
        const char* Name;
        std::vector<FirmwareSection> Sections;
    } Cases[] = {
        {"region past the section",
         {{"JX3500", RegionSection(9, 5000, 4000, 6000, 8000)}, {"next", Bytes(100)}}},
        {"no next section for the trailer", {{"JX3500", RegionSection(10, 1024, 3000, 5000, 8000)}}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto& device = Start(
            {.Rate = 115200, .AnswersEnquiry = false, .AnswersKernelSync = true, .PartCode = "OTHER-PART"});
        Rig.UseFirmware(c.Sections);
        Rig.Host.Messages.clear();
        const RunOutcome outcome =
            Rig.Run([](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 3); });
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2});
        EXPECT_EQ(device.Erases(), 0);
        // "OTHER-PART" would have been replaced in a run that got that far, so an empty code here
        // shows that the refusal came earlier.
        EXPECT_EQ(device.StoredPartCode(), "");
        EXPECT_EQ(device.EndCommands(), 0);
    }
}

// Blocks is an upper bound, counted with the 32-byte header: 32 + 3000 = 3032 bytes need three
// blocks of 1024. For 32 + 992 = 1024, an exact fit, a second block is allowed. The test requires
// erased memory after the bound but does not require the last block to be written.
struct LogoCase {
    const char* Name;
    std::size_t LogoSize; // 0: no logo file open
    std::size_t Blocks;
};

void PrintTo(const LogoCase& c, std::ostream* out) {
    *out << c.Name;
}

class LogoSerialTest : public FirmwareProtocolTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoSerialTest, TheLogoRecordLandsAtItsAddress) {
    auto& device = Start({.AnswersEnquiry = false});
    Rig.UseFirmware({{"JX-4600-LOGO", SeededBytes(10, 1)}});
    const Bytes logo = SeededBytes(GetParam().LogoSize, 12);
    TempDir folder;
    if (!logo.empty()) {
        WriteFile(folder.Path("TempLogo.gif"), logo);
        Rig.Host.LogoFile = std::fopen(folder.Path("TempLogo.gif").c_str(), "rb");
    }
    ExpectClean(Rig.Run());
    // The test opened the file and closes it itself, then clears the pointer so that the host
    // keeps no closed file.
    if (Rig.Host.LogoFile)
        std::fclose(Rig.Host.LogoFile);
    Rig.Host.LogoFile = nullptr;
    // The header is 28 bytes of text followed by the logo's length, big-endian, at offset 28; 3000
    // is stored as 00 00 0B B8. With a logo the text takes 24 bytes and four zeros follow; without
    // one, spaces fill all 28.
    Bytes record(32, 0);
    std::memcpy(record.data(), logo.empty() ? "Dati supplement.            " : "Dati supplement.Logo.gif",
                logo.empty() ? 28 : 24);
    PutBigEndian32(record, 28, std::uint32_t(logo.size()));
    record.insert(record.end(), logo.begin(), logo.end());
    const std::size_t span = GetParam().Blocks * 1024;
    // Reads one block more than the bound, so that a write past it would show.
    const Bytes memory = device.Memory(0x3E00000, span + 1024);
    EXPECT_TRUE(Slice(memory, 0, record.size()) == record);
    EXPECT_EQ(Slice(memory, span, 1024), Bytes(1024, 0xFF)) << "no block past the count";
    EXPECT_LE(Rig.Host.Progress.empty() ? 0 : Rig.Host.Progress.back(), 100);
    if (logo.empty()) {
        EXPECT_TRUE(Rig.Host.Progress.empty() || Rig.Host.Progress.back() == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Logos, LogoSerialTest,
                         ::testing::Values(LogoCase{"NoLogo", 0, 1}, LogoCase{"FillsTheFirstBlock", 992, 2},
                                           LogoCase{"ThreeBlocks", 3000, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The record's length field promises the whole file: a logo file that yields less fails the run with the
// file's message before any of it goes out.
TEST_F(FirmwareProtocolTest, ALogoFileThatYieldsLessThanItHoldsFailsTheRun) {
    auto& device = Start({.AnswersEnquiry = false});
    Rig.UseFirmware({{"JX-4600-LOGO", SeededBytes(10, 1)}});
    // The file reports 3000 bytes but fails with an I/O error after 1000, so its size alone does
    // not reveal the problem.
    FailingFile logo(SeededBytes(3000, 12), 1000);
    Rig.Host.LogoFile = logo.File();
    const RunOutcome outcome = Rig.Run();
    // The local logo closes its file at the end of the test, before the fixture's rig is
    // destroyed, so the host must let go of the pointer first.
    Rig.Host.LogoFile = nullptr;
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2});
    // The 4096 bytes read cover the whole record the logo would have made, 32 + 3000 = 3032 bytes.
    EXPECT_EQ(device.Memory(0x3E00000, 4096), Bytes(4096, 0xFF)) << "nothing of the logo was written";
}

TEST_F(FirmwareProtocolTest, BlockImageThenKernelSectionThenBootRecords) {
    auto& device = Start();
    const Bytes kernel = SeededBytes(80, 21);
    Rig.AddKernel("ZLB71538.DLL", kernel);
    Rig.OpenKernel("ZLB71538.DLL");
    const Bytes records = SeededBytes(1000, 22);
    // Each section takes its own way into the device: the first as a block image, the second into
    // memory from address 0, and the third as boot records after the opened kernel file has been
    // sent.
    Rig.UseFirmware({{"ZAVNE-9400", BlockImage(20)}, {"kernel", SeededBytes(3000, 23)}, {"boot", records}});
    Rig.Host.BaudItem = 3;
    ExpectClean(Rig.Run());
    ASSERT_EQ(device.Images().size(), 1u);
    EXPECT_TRUE(device.Images()[0] == Rig.SectionData(0));
    EXPECT_TRUE(device.Memory(0, 3000) == Rig.SectionData(1));
    EXPECT_TRUE(device.Kernel() == kernel);
    // Compares the first 1000 bytes, so whatever the device holds after them does not matter.
    EXPECT_TRUE(Slice(device.RecordData(), 0, records.size()) == records);
    EXPECT_TRUE(device.EndRecordSeen());
    // The test opened the kernel file before the run, and the run must have released it by its
    // end.
    EXPECT_EQ(Rig.Host.KernelFile, nullptr);
}

} // namespace
} // namespace kvtest
