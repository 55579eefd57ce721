// The 9400 family against its model: banks with headers up to 128 KiB, data beyond them in the fourth
// bank, every bank checked by its sum before it reaches the flash.
#include "programming/AbortWhen.h"
#include "programming/EngineRig.h"
#include "sim/AckedBlockModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvtest {
namespace {

const Bytes Kernel = SeededBytes(48, 5);

class AckedBlockRig : public EngineRig {
public:
    explicit AckedBlockRig(std::size_t size, const char* code = "9400")
        : Model(Serve(std::make_unique<kvsim::AckedBlockModel>(Kernel))) {
        UseFirmware({{code, SeededBytes(size, 11)}});
        AddKernel("ZELB9400.dll", Kernel);
        OpenKernel("ZELB9400.dll");
    }
    kvsim::AckedBlockModel& Model;
};

struct SizeCase {
    const char* Name;
    std::size_t Size;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.Name;
}

class AckedBlocksSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(AckedBlocksSizeTest, TheFlashHoldsTheSection) {
    AckedBlockRig rig(GetParam().Size);
    const RunOutcome outcome = rig.Run();
    EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    EXPECT_TRUE(outcome.Messages.empty());
    const Bytes flash = rig.Model.Flash();
    const Bytes& data = rig.SectionData(0);
    ASSERT_GE(flash.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
    EXPECT_TRUE(rig.Model.Errors().empty()) << rig.Model.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AckedBlocksSizeTest,
                         ::testing::Values(SizeCase{"PartOfOneBank", 1000},
                                           SizeCase{"TwoBanksAndABit", 0x10000 + 100},
                                           SizeCase{"BeyondTheHeadedBanks", 0x20000 + 640}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A refused block fails the run; the family reports nothing of its own there, so the run says the device
// was not programmed.
TEST(AckedBlocks, ARefusedBlockFailsTheRunWithAMessage) {
    AckedBlockRig rig(4000);
    rig.Model.SetFaults(kvsim::NakAt({10}));
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{6});
    EXPECT_TRUE(rig.Model.Flash().empty());
}

// Abort once the last block is answered: the device holds the whole section, and its last bank is closed.
TEST(AckedBlocks, AnAbortAfterTheLastBlockStillClosesTheLastBank) {
    AckedBlockRig rig(0x8000 + 640);
    // The kernel's download reaches 100 first.
    AbortWhen person(
        rig.Host, [&] { return std::count(rig.Host.Progress.begin(), rig.Host.Progress.end(), 100) >= 2; });
    const RunOutcome outcome = rig.Run();
    ASSERT_GE(person.PressedAt(), 0);
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(Slice(rig.Model.Flash(), 0, rig.SectionData(0).size()) == rig.SectionData(0));
}

TEST(AckedBlocks, AKernelThatNeverStartsIsMessage11) {
    AckedBlockRig rig(1000);
    // A kernel the processor does not take: it echoes every byte, but nothing starts.
    rig.AddKernel("other.dll", SeededBytes(48, 6));
    rig.OpenKernel("other.dll");
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{11});
}

} // namespace
} // namespace kvtest
