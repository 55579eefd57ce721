// The record writers against boot loader and record kernel models: the model's flash must equal the
// section, whatever the family's rates, record size and restarts.
#include "programming/EngineRig.h"
#include "programming/FailingFile.h"
#include "programming/ScaledClock.h"
#include "sim/BootRecordModel.h"
#include "utilfunctions/MessagePump.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace kvtest {
namespace {

constexpr std::size_t SectionSize = 5000; // not a whole number of records

const Bytes Kernel = SeededBytes(64, 99);

struct Family {
    const char* Code;
    kvsim::BootRecordConfig Config;
};

kvsim::BootRecordConfig Config(std::uint32_t bootBaud, std::uint32_t recordBaud, std::size_t recordSize,
                               bool staged = false, bool announce = false) {
    kvsim::BootRecordConfig config;
    config.BootBaud = bootBaud;
    config.RecordBaud = recordBaud;
    config.RecordSize = recordSize;
    config.Kernel = Kernel;
    config.Staged = staged;
    config.AnnounceAfterFailedWrite = announce;
    return config;
}

const Family Families[] = {
    {"ZAQ-270", Config(9600, 38400, 32)},
    {"YQ-2189-02", Config(9600, 38400, 128)},
    {"KOJV", Config(4800, 9600, 128)},
    {"WUNT-380", Config(9600, 38400, 128, false, true)},
    {"ZAVNE", Config(9600, 38400, 128, true)},
    // Rows that share a writer, each through its own instructions (the testers with firmware older than
    // the service-data stamping).
    {"WKZ-380", Config(9600, 38400, 32)},
    {"WKZ-390", Config(9600, 38400, 128)},
    {"ZQG-5740", Config(9600, 38400, 32)},
    {"vuxlEMA-540", Config(9600, 38400, 32)},
};

class BootRecordRig : public EngineRig {
public:
    explicit BootRecordRig(const Family& family, std::size_t size = SectionSize)
        : Model(Serve(std::make_unique<kvsim::BootRecordModel>(family.Config))) {
        UseFirmware({{family.Code, SeededBytes(size, 7)}});
        AddKernel("kernel.bin", Kernel);
        OpenKernel("kernel.bin");
    }
    // The flash holds the section, then what the last record carried past it.
    void ExpectSectionWritten() {
        const Bytes flash = Model.Flash();
        const Bytes& data = SectionData(0);
        ASSERT_GE(flash.size(), data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
        EXPECT_TRUE(Model.Completed());
        EXPECT_TRUE(Model.Errors().empty()) << Model.Errors().front();
    }
    kvsim::BootRecordModel& Model;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.Code;
}

class BootRecordFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(BootRecordFamilyTest, WritesTheSectionAtTheFamilysRates) {
    BootRecordRig rig(GetParam());
    const RunOutcome outcome = rig.Run();
    EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    EXPECT_TRUE(outcome.Messages.empty());
    rig.ExpectSectionWritten();
    EXPECT_EQ(rig.Host.Progress.back(), 100.0);
}

INSTANTIATE_TEST_SUITE_P(Families, BootRecordFamilyTest, ::testing::ValuesIn(Families), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.Code))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(BootRecords, TheLastRecordCarriesTheFilesNextBytesThenErasedFlash) {
    BootRecordRig rig(Families[0], 40); // two records: 40 data bytes, 2 trailing bytes, then the file ends
    ASSERT_TRUE(rig.Run().Succeeded);
    const Bytes flash = rig.Model.Flash();
    ASSERT_EQ(flash.size(), 64u);
    EXPECT_EQ(flash[40], 0x0D);
    EXPECT_EQ(flash[41], 0x0A);
    EXPECT_TRUE(std::all_of(flash.begin() + 42, flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

// The file cut short while its records go out (rewritten, or on a stick pulled out): the flash still gets the
// section as the file held it when the run was prepared, never erased-flash padding in its place.
TEST(BootRecords, AFileCutDuringTheRunStillGivesTheSectionItHeld) {
    BootRecordRig rig(Families[0], 20000);
    SetMessagePump([&, cut = false](std::int64_t) mutable {
        if (!cut && !rig.Host.Progress.empty() && rig.Host.Progress.back() >= 30) {
            cut = true;
            std::filesystem::resize_file(rig.FirmwarePath(), 8192);
        }
    });
    const RunOutcome outcome = rig.Run();
    SetMessagePump(nullptr);
    EXPECT_TRUE(outcome.Succeeded);
    rig.ExpectSectionWritten();
}

// Cut before the run's preparation read it: the section is no longer in the file.
TEST(BootRecords, AFileCutBeforeTheRunFailsWithTheFileMessageAndWritesNothing) {
    BootRecordRig rig(Families[0], 20000);
    std::filesystem::resize_file(rig.FirmwarePath(), 8192);
    ASSERT_TRUE(rig.Host.ReadProData());
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{2});
    EXPECT_TRUE(rig.Model.Flash().empty());
}

TEST(BootRecords, AFileThatCannotBeReadWholeIsNotTakenForTheRun) {
    TempDir folder;
    TestHost host;
    host.ProFile = std::fopen(folder.Root().c_str(), "rb"); // a read error on every read
    ASSERT_TRUE(host.ProFile);
    EXPECT_FALSE(host.ReadProData());
    EXPECT_TRUE(host.ProData.empty());
}

// No device's memory takes more than 64 MB of firmware, and a file holds at most five sections of 32 header
// and 2 trailing bytes: anything larger is refused before a byte of it is read into memory.
TEST(BootRecords, AFileLargerThanAnyFlashIsRefusedBeforeItIsRead) {
    constexpr std::int64_t Largest = 0x4000000 + 5 * (32 + 2);
    for (const auto& [size, taken] :
         {std::pair{Largest, true}, std::pair{Largest + 1, false}, std::pair{std::int64_t(1) << 40, false}}) {
        TempDir folder;
        const std::string path = folder.Path("big.pro");
        std::ofstream(path).close();
        std::filesystem::resize_file(path, std::uintmax_t(size));
        TestHost host;
        host.ProFile = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(host.ProFile);
        EXPECT_EQ(host.ReadProData(), taken) << size;
        EXPECT_EQ(std::int64_t(host.ProData.size()), taken ? size : 0) << size;
    }
}

// The kernel file fails part way (on a pulled stick): the run ends with the kernel message before the boot
// loader gets a kernel made up of erased-flash bytes.
TEST(BootRecords, AKernelThatYieldsLessThanItHoldsFailsTheRun) {
    BootRecordRig rig(Families[0]);
    FailingFile kernel(Kernel, Kernel.size() / 2);
    rig.Host.CloseKernelFile();
    rig.Host.KernelFile = kernel.File();
    rig.Host.KernelSize = std::int32_t(Kernel.size());
    const RunOutcome outcome = rig.Run();
    rig.Host.KernelFile = nullptr;
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{7});
    EXPECT_TRUE(rig.Model.Flash().empty());
}

TEST(BootRecords, AGivenImageIsWrittenInPlaceOfTheFile) {
    BootRecordRig rig(Families[0], 100);
    Bytes image = SeededBytes(128, 3);
    const RunOutcome outcome = rig.Run(
        [&](ProgrammingProcedure& procedure) { return procedure.ProgramBootRecords(true, 0, &image); });
    ASSERT_TRUE(outcome.Succeeded);
    const Bytes flash = rig.Model.Flash();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
}

// Refusals before any record is sent.
struct RefusalCase {
    const char* Name;
    std::int64_t DeclaredLength;
    std::size_t ImageSize; // 0: read from the file
    std::uint8_t Message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.Name;
}

class BootRecordRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BootRecordRefusalTest, FailsWithItsMessageAndWritesNothing) {
    const RefusalCase& c = GetParam();
    kvsim::BootRecordModel* model = nullptr;
    EngineRig rig;
    model = &rig.Serve(std::make_unique<kvsim::BootRecordModel>(Families[0].Config));
    rig.UseFirmware({{"ZAQ-270", SeededBytes(100, 1), "01.000", 'B', c.DeclaredLength}});
    rig.AddKernel("kernel.bin", Kernel);
    rig.OpenKernel("kernel.bin");
    Bytes image(c.ImageSize, 0x11);
    const RunOutcome outcome = rig.Run([&](ProgrammingProcedure& procedure) {
        return procedure.ProgramBootRecords(true, 0, c.ImageSize ? &image : nullptr);
    });
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{c.Message});
    EXPECT_TRUE(model->Flash().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BootRecordRefusalTest,
                         ::testing::Values(RefusalCase{"LargerThanTheFlash", 0x40001, 0, 3},
                                           RefusalCase{"LongerThanTheFile", 200, 0, 2},
                                           RefusalCase{"ImageShorterThanItsRecords", 100, 100, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BootRecords, AFailedWriteRestartsTypeTenOnceFromTheFirstRecord) {
    BootRecordRig rig(Families[3]);
    rig.Model.SetFaults(kvsim::FailWriteAt({5}));
    const RunOutcome outcome = rig.Run();
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    rig.ExpectSectionWritten();
}

struct FailedWriteCase {
    int Family;
    // Counted over every record the model hears, the ones sent again after a restart included.
    std::vector<int> FailedFrames;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
    *out << Families[c.Family].Code;
    for (int frame : c.FailedFrames)
        *out << " " << frame;
}

class FailedWriteTest : public ::testing::TestWithParam<FailedWriteCase> {};

// Without a restart, or at a second failure after one, a missing "W" is message 12.
TEST_P(FailedWriteTest, EndsWithMessage12) {
    BootRecordRig rig(Families[GetParam().Family]);
    const std::vector<int>& frames = GetParam().FailedFrames;
    rig.Model.SetFaults(kvsim::FailWriteAt(std::set<int>(frames.begin(), frames.end())));
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{12});
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWriteTest,
                         ::testing::Values(FailedWriteCase{0, {2}}, FailedWriteCase{1, {2}},
                                           FailedWriteCase{2, {0}}, FailedWriteCase{3, {5, 8}},
                                           FailedWriteCase{4, {1, 3}}));

// The staged writers never send a record again after silence: a record written whose "O" and "W" were both
// lost on the way back would go in as the next record. Their kernel starts over from the first record
// instead, after silence as often as a few times, after a failed write once. A record that lost its last
// byte on the way leaves the kernel inside it, where the restart's 0x55 is taken as that last byte.
struct StagedCase {
    const char* Name;
    int Type; // 11: the first stage of the two-section family, 12: its second
    // Counted from the stage's first record, the records sent after a restart included.
    std::set<int> AnswersLost, FailedWrite, Cut;
    std::uint8_t Message; // 0: the stage succeeds
};

void PrintTo(const StagedCase& c, std::ostream* out) {
    *out << c.Name;
}

class StagedRestartTest : public ::testing::TestWithParam<StagedCase> {};

TEST_P(StagedRestartTest, EndsWithTheRightImageOrItsMessage) {
    const StagedCase& c = GetParam();
    // Shortens the waits after silence. A restart that finds the kernel inside a record still waits out
    // its 20 seconds for the 0xAA, in reads that keep real time.
    ScaledClock fast(8);
    platform::ScopedClock installed(fast);
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::BootRecordModel>(Families[4].Config));
    rig.UseFirmware({{"ZAVNE-6200", SeededBytes(700, 1)}, {"second", SeededBytes(900, 2), "01.000", 'A'}});
    rig.AddKernel("ZLB71538.DLL", Kernel);
    rig.OpenKernel("ZLB71538.DLL");
    // The first stage takes six records when nothing goes wrong.
    const int from = c.Type == 12 ? 6 : 0;
    kvsim::InstrumentFaults faults;
    for (const auto& [frames, into] :
         {std::pair{&c.AnswersLost, &faults.AnswersLostFrames},
          std::pair{&c.FailedWrite, &faults.FailWriteFrames}, std::pair{&c.Cut, &faults.CutFrames}})
        for (int frame : *frames)
            into->insert(from + frame);
    model.SetFaults(faults);
    const RunOutcome outcome = c.Type == 12 ? rig.Run() : rig.Run([](ProgrammingProcedure& procedure) {
        return procedure.ProgramBootRecordsStaged(true, 0, 11, nullptr);
    });
    EXPECT_EQ(outcome.Succeeded, c.Message == 0) << (outcome.Error ? *outcome.Error : "");
    EXPECT_EQ(outcome.Messages,
              c.Message ? std::vector<std::uint8_t>{c.Message} : std::vector<std::uint8_t>{});
    if (c.Message)
        return;
    const std::vector<Bytes> sessions = model.Sessions();
    ASSERT_EQ(sessions.size(), c.Type == 12 ? 2u : 1u);
    for (std::size_t n = 0; n < sessions.size(); ++n)
        EXPECT_TRUE(Slice(sessions[n], 0, rig.SectionData(int(n)).size()) == rig.SectionData(int(n)))
            << "section " << n;
    const auto errors = model.Errors();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, StagedRestartTest,
                         ::testing::Values(StagedCase{"OneLoss11", 11, {3}, {}, {}, 0},
                                           StagedCase{"OneLoss12", 12, {3}, {}, {}, 0},
                                           // The second loss on the restarted pass's second record.
                                           StagedCase{"TwoLosses11", 11, {3, 5}, {}, {}, 0},
                                           StagedCase{"TwoLosses12", 12, {3, 5}, {}, {}, 0},
                                           StagedCase{"FailedWriteThenLoss11", 11, {5}, {2}, {}, 0},
                                           StagedCase{"FailedWriteThenLoss12", 12, {5}, {2}, {}, 0},
                                           StagedCase{"CutRecord11", 11, {}, {}, {3}, 0},
                                           StagedCase{"CutRecord12", 12, {}, {}, {3}, 0},
                                           // Every pass's first record: the restarts run out.
                                           StagedCase{"LostOnEveryPass11", 11, {0, 1, 2, 3}, {}, {}, 14},
                                           StagedCase{"LostOnEveryPass12", 12, {0, 1, 2, 3}, {}, {}, 14}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A kernel never heard to take the end record was never told the section ended.
TEST(BootRecords, AnEndRecordNeverAnsweredFailsTheRun) {
    BootRecordRig rig(Families[0], 64);
    rig.Model.SetFaults(kvsim::SilentFrom(2)); // both data records answered, the end record never
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{14});
}

TEST(BootRecords, ARefusedRecordIsSentAgain) {
    BootRecordRig rig(Families[0], 64);
    rig.Model.SetFaults(kvsim::NakAt({1}));
    EXPECT_TRUE(rig.Run().Succeeded);
    rig.ExpectSectionWritten();
}

// Two sections through the same kernel: the instrument's firmware is sent back to its loader before each.
TEST(BootRecords, BothStagesOfTheTwoSectionFamilyAreWritten) {
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::BootRecordModel>(Families[4].Config));
    rig.UseFirmware({{"ZAVNE-6200", SeededBytes(700, 1)}, {"second", SeededBytes(900, 2), "01.000", 'A'}});
    rig.AddKernel("ZLB71538.DLL", Kernel);
    rig.OpenKernel("ZLB71538.DLL");
    const RunOutcome outcome = rig.Run();
    ASSERT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    const std::vector<Bytes> sessions = model.Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    for (int n = 0; n < 2; ++n)
        EXPECT_TRUE(std::equal(rig.SectionData(n).begin(), rig.SectionData(n).end(),
                               sessions[std::size_t(n)].begin()))
            << "section " << n;
    EXPECT_EQ(rig.Host.KernelFile, nullptr);
}

} // namespace
} // namespace kvtest
