// A line whose adapter sends a few percent faster than the rate set, as cheap adapters do: the program times
// answers against the rate to tell an older block's answer from the block's own, and a device that answers
// as soon as the block has crossed such a line must still be programmed.
#include "programming/BlockSubjects.h"
#include "programming/EngineRig.h"
#include "sim/AckedBlockModel.h"
#include "sim/MemoryInstrument.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

constexpr double FourPercentFast = 0.04;

TEST(FastAdapter, BlockImagesAreWrittenWhole) {
    const struct {
        const char* Name;
        std::function<Subject()> Make;
    } Cases[] = {
        {"block image",
         [] {
             return BlockImage(4);
         }},
        {"block image, kernel section and image",
         [] {
             return JX4600(3);
         }},
        {"region in block mode",
         [] {
             return RegionBlocks(4);
         }},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        Subject subject = c.Make();
        subject.Rig().Line().SetRateOffset(FourPercentFast);
        const RunOutcome outcome = subject.Routine ? subject.Rig().Run(subject.Routine) : subject.Rig().Run();
        EXPECT_TRUE(outcome.Succeeded);
        EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
        EXPECT_TRUE(subject.Written());
    }
}

// Each block's answer as soon as the block has crossed the fast line; or the first one seen late, as a busy
// machine may look at it, which says nothing of the adapter: the later answers are still the blocks' own.
const struct {
    const char* Name;
    kvsim::InstrumentFaults Faults;
} FirstAnswers[] = {
    {"every answer at once", {}},
    {"the first answer seen late", kvsim::LateAt({0}, false, 10)},
};

TEST(FastAdapter, AMemoryImageIsWrittenWhole) {
    for (const auto& c : FirstAnswers) {
        SCOPED_TRACE(c.Name);
        EngineRig rig;
        auto& device = rig.Serve(std::make_unique<kvsim::MemoryInstrument>());
        device.SetFaults(c.Faults);
        rig.Line().SetRateOffset(FourPercentFast);
        rig.UseFirmware({{"vuxlEMA-640", SeededBytes(2048, 9)}});
        const RunOutcome outcome = rig.Run();
        EXPECT_TRUE(outcome.Succeeded);
        EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
        EXPECT_TRUE(device.Ended());
        EXPECT_TRUE(Slice(device.Flash(), 0, 2048) == rig.SectionData(0));
    }
}

TEST(FastAdapter, A9400SectionIsWrittenWhole) {
    const Bytes kernel = SeededBytes(48, 5);
    for (const auto& c : FirstAnswers) {
        SCOPED_TRACE(c.Name);
        EngineRig rig;
        auto& model = rig.Serve(std::make_unique<kvsim::AckedBlockModel>(kernel));
        model.SetFaults(c.Faults);
        rig.Line().SetRateOffset(FourPercentFast);
        rig.UseFirmware({{"9400", SeededBytes(4000, 11)}});
        rig.AddKernel("ZELB9400.dll", kernel);
        rig.OpenKernel("ZELB9400.dll");
        const RunOutcome outcome = rig.Run();
        EXPECT_TRUE(outcome.Succeeded);
        EXPECT_TRUE(outcome.Messages.empty());
        EXPECT_TRUE(Slice(model.Flash(), 0, 4000) == rig.SectionData(0));
    }
}

} // namespace
} // namespace kvtest
