// The probe's kernel names the processor; the run then downloads the kernel for it and writes the section
// that belongs to that processor.
#include "programming/EngineRig.h"
#include "sim/BootRecordModel.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// The two kernels differ in length and content, so the model can tell which one it was sent.
const Bytes ProbeKernel = SeededBytes(40, 21);
const Bytes RecordKernel = SeededBytes(56, 22);

struct ProbeCase {
    const char* Name;
    std::string Answer;
    const char* Kernel;
    // Index into the firmware's sections; -1 stands for a processor that is not recognized, and
    // Kernel is then not looked at.
    int Section;
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.Name;
}

class ProcessorProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProcessorProbeTest, WritesTheSectionOfTheNamedProcessor) {
    const ProbeCase& c = GetParam();
    kvsim::BootRecordConfig config;
    config.Kernel = RecordKernel;
    config.ProbeKernel = ProbeKernel;
    config.ProcessorName = c.Answer;
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::BootRecordModel>(config));
    // Three lengths and three seeds: data of a wrong section would not match.
    rig.UseFirmware(
        {{"KXW_160", SeededBytes(300, 1)}, {"B", SeededBytes(200, 2)}, {"C", SeededBytes(100, 3)}});
    rig.AddKernel("ZLB58_46.dll", ProbeKernel);
    // Both processor kernels hold the same bytes, so the model takes either; the name in
    // KernelsOpened is what shows which one the run chose.
    rig.AddKernel("ZELBK380.dll", RecordKernel);
    rig.AddKernel("ZLB4926B.dll", RecordKernel);
    rig.OpenKernel("ZLB58_46.dll");
    const RunOutcome outcome = rig.Run();
    // Leaves before the section is looked up, since -1 is no index. Message 5 is the whole report
    // of such a run.
    if (c.Section < 0) {
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{5});
        return;
    }
    EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    EXPECT_EQ(rig.Host.KernelsOpened, std::vector<std::string>{c.Kernel});
    EXPECT_EQ(rig.Host.BaudItem, 2);
    const Bytes flash = model.Flash();
    const Bytes& data = rig.SectionData(c.Section);
    // std::equal reads as many bytes from the flash as the section has, so a shorter flash has to
    // stop the test first. A longer one is accepted.
    ASSERT_GE(flash.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
    EXPECT_TRUE(model.Errors().empty()) << model.Errors().front();
}

// CPU3337 and x2134 carry characters ahead of the number, so the name is searched for within the
// answer, not compared with the whole of it.
INSTANTIATE_TEST_SUITE_P(Processors, ProcessorProbeTest,
                         ::testing::Values(ProbeCase{"P3337", "CPU3337", "ZELBK380.dll", 0},
                                           // The longer name is looked for first.
                                           ProbeCase{"P2134A", "2134A", "ZLB4926B.dll", 1},
                                           ProbeCase{"P2134", "x2134", "ZLB4926B.dll", 1},
                                           ProbeCase{"Unknown", "9999", "", -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest
