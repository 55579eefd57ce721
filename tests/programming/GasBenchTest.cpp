// Gas benches end to end: which section the kernel's answer and the bench's name choose, and the extra
// section of a kind-B bench.
#include "programming/EngineRig.h"
#include "sim/GasBenchInstrument.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

struct BenchCase {
    const char* Name;
    const char* Code;
    kvsim::GasBenchOptions Options;
    int Section;        // the section the records carry, -1 none
    int Extra;          // the section sent byte by byte, -1 none
    const char* Kernel; // the bench kernel downloaded
    int Message;        // the failure reported, 0 for success
};

void PrintTo(const BenchCase& c, std::ostream* out) {
    *out << c.Name;
}

class GasBenchTest : public ::testing::TestWithParam<BenchCase> {
protected:
    EngineRig Rig;
    kvsim::GasBenchInstrument* Instrument = nullptr;
};

TEST_P(GasBenchTest, TheKernelAnswerAndTheBenchNameChooseWhatIsWritten) {
    const BenchCase& c = GetParam();
    Instrument = &Rig.Serve(std::make_unique<kvsim::GasBenchInstrument>(c.Options));
    const Bytes probeKernel = SeededBytes(40, 1), kernel380 = SeededBytes(60, 2),
                kernel4926 = SeededBytes(50, 3);
    Rig.AddKernel("ZLB58_46.dll", probeKernel);
    Rig.AddKernel("WOTNK380.dll", kernel380);
    Rig.AddKernel("WOTN4926.dll", kernel4926);
    Rig.OpenKernel(std::string(c.Code) == "ZAQ__270" ? "ZLB58_46.dll" : "WOTNK380.dll");
    Rig.UseFirmware({{c.Code, SeededBytes(400, 10)},
                     {"I", SeededBytes(330, 11)},
                     {"S2", SeededBytes(250, 12)},
                     {"I2", SeededBytes(270, 13)},
                     {"extra", SeededBytes(150, 14)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_EQ(outcome.Succeeded, c.Message == 0) << (outcome.Error ? *outcome.Error : "");
    EXPECT_EQ(outcome.Messages,
              c.Message ? std::vector<std::uint8_t>{std::uint8_t(c.Message)} : std::vector<std::uint8_t>{});
    if (c.Section < 0) {
        EXPECT_TRUE(Instrument->RecordData().empty());
    } else {
        const Bytes& section = Rig.SectionData(c.Section);
        EXPECT_TRUE(Slice(Instrument->RecordData(), 0, section.size()) == section);
    }
    EXPECT_TRUE(Instrument->Kernel() == (std::string(c.Kernel) == "WOTN4926.dll" ? kernel4926 : kernel380));
    if (!c.Options.ProbeAnswer.empty()) {
        EXPECT_TRUE(Instrument->ProbeKernel() == probeKernel);
    }
    EXPECT_TRUE(Instrument->Extra() == (c.Extra < 0 ? Bytes{} : Rig.SectionData(c.Extra)));
    EXPECT_EQ(Rig.Host.Comm->StopBits(), sbTwoStopBits);
    const auto violations = Instrument->Errors();
    EXPECT_TRUE(violations.empty()) << violations.front();
}

INSTANTIATE_TEST_SUITE_P(
    Benches, GasBenchTest,
    ::testing::Values(
        BenchCase{"ShortLayout", "ZAQ_270", {.KernelAnswer = 'S', .Kind = 'A'}, 0, -1, "WOTNK380.dll", 0},
        BenchCase{"IdentifiedKindA", "ZAQ_270", {.KernelAnswer = 'I', .Kind = 'A'}, 1, -1, "WOTNK380.dll", 0},
        BenchCase{"KindBTakesTheExtraSection",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B'},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"SilentKernelAndNamelessBench",
                  "ZAQ_270",
                  {.KernelAnswer = 0, .Kind = 0},
                  1,
                  -1,
                  "WOTNK380.dll",
                  6},
        // Another answer byte goes on like "I": the bench must then name itself.
        BenchCase{
            "OtherKernelAnswer", "ZAQ_270", {.KernelAnswer = 'X', .Kind = 'A'}, 1, -1, "WOTNK380.dll", 0},
        BenchCase{"OtherKernelAnswerAndNamelessBench",
                  "ZAQ_270",
                  {.KernelAnswer = 'X', .Kind = 0},
                  1,
                  -1,
                  "WOTNK380.dll",
                  6},
        // A prepare answered late is waited for: sent again, it would go in as the extra section's first
        // bytes. One that stays unanswered is not sent again.
        BenchCase{"KindBPreparedLate",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .PrepareLateMs = 5000},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"KindBPreparedTooLate",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .PrepareLateMs = 9000},
                  1,
                  -1,
                  "WOTNK380.dll",
                  17},
        BenchCase{"ProbedProcessor",
                  "ZAQ__270",
                  {.ProbeAnswer = "2134", .KernelAnswer = 'S', .Kind = 'A'},
                  2,
                  -1,
                  "WOTN4926.dll",
                  0},
        BenchCase{"ProbedKindB",
                  "ZAQ__270",
                  {.ProbeAnswer = "3337", .KernelAnswer = 'I', .Kind = 'B'},
                  1,
                  4,
                  "WOTNK380.dll",
                  0}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest
