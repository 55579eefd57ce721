// Gas benches end to end: which section the kernel's answer and the bench's name choose, and the extra
// section of a kind-B bench.
#include "programming/AbortWhen.h"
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

const Bytes ProbeKernel = SeededBytes(40, 1), Kernel380 = SeededBytes(60, 2), Kernel4926 = SeededBytes(50, 3);

class BenchRig {
protected:
    void Start(const char* code, const kvsim::GasBenchOptions& options) {
        Instrument = &Rig.Serve(std::make_unique<kvsim::GasBenchInstrument>(options));
        Rig.AddKernel("ZLB58_46.dll", ProbeKernel);
        Rig.AddKernel("WOTNK380.dll", Kernel380);
        Rig.AddKernel("WOTN4926.dll", Kernel4926);
        Rig.OpenKernel(std::string(code) == "ZAQ__270" ? "ZLB58_46.dll" : "WOTNK380.dll");
        Rig.UseFirmware({{code, SeededBytes(400, 10)},
                         {"I", SeededBytes(330, 11)},
                         {"S2", SeededBytes(250, 12)},
                         {"I2", SeededBytes(270, 13)},
                         {"extra", SeededBytes(150, 14)}});
    }

    EngineRig Rig;
    kvsim::GasBenchInstrument* Instrument = nullptr;
};

class GasBenchTest : public BenchRig, public ::testing::TestWithParam<BenchCase> {};

TEST_P(GasBenchTest, TheKernelAnswerAndTheBenchNameChooseWhatIsWritten) {
    const BenchCase& c = GetParam();
    Start(c.Code, c.Options);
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
    EXPECT_TRUE(Instrument->Kernel() == (std::string(c.Kernel) == "WOTN4926.dll" ? Kernel4926 : Kernel380));
    if (!c.Options.ProbeAnswer.empty()) {
        EXPECT_TRUE(Instrument->ProbeKernel() == ProbeKernel);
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
        // The set mode start answered late as well: it goes out again, and the late answer to the copy comes
        // while the prepare's answer is awaited. It answers no prepare, so the prepare is not sent again.
        BenchCase{"KindBStartedLateAndPreparedLate",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .StartLateMs = 600, .PrepareLateMs = 5000},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"KindBStartedLateAndPreparedTooLate",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .StartLateMs = 600, .PrepareLateMs = 9000},
                  1,
                  -1,
                  "WOTNK380.dll",
                  17},
        // The answer to a set mode start sent again comes late, in the read of the prepare's answer: the
        // prepare is judged by its own answer, a refusal sent again, an acceptance not.
        BenchCase{"KindBLateStartThenPrepareRefused",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .StartLateMs = 600, .RefusedPrepares = {0}},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"KindBLateStartRefusedThenPrepared",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .StartLateMs = 600, .RefusedStarts = {1}},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        // A byte of line noise beside the prepare's answer is neither an answer nor a refusal.
        BenchCase{"KindBNoiseBeforeThePrepareAnswer",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .PrepareNoiseBefore = std::string(1, '\0')},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"KindBNoiseAfterThePrepareAnswer",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .PrepareNoiseAfter = std::string(1, '\0')},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
        BenchCase{"KindBNoiseBeforeARefusedPrepare",
                  "ZAQ_270",
                  {.KernelAnswer = 'I', .Kind = 'B', .RefusedPrepares = {0}, .PrepareNoiseBefore = "\xFE"},
                  1,
                  2,
                  "WOTNK380.dll",
                  0},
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

// Abort once the bench holds all it is to hold: the bench is still named, and the run ends as programmed.
struct ClosingAbortCase {
    const char* Name;
    kvsim::GasBenchOptions Options;
    int Extra;
    // The press comes inside a wait at least this long.
    int InWaitsFromMs;
};

void PrintTo(const ClosingAbortCase& c, std::ostream* out) {
    *out << c.Name;
}

class GasBenchClosingTest : public BenchRig, public ::testing::TestWithParam<ClosingAbortCase> {};

TEST_P(GasBenchClosingTest, AnAbortInTheClosingWaitsLeavesTheRunProgrammed) {
    const ClosingAbortCase& c = GetParam();
    Start("ZAQ_270", c.Options);
    const std::size_t extra = c.Extra < 0 ? 0 : Rig.SectionData(c.Extra).size();
    // The records' end answered (the records' answer waits poll in slices of a millisecond), or the extra
    // section taken whole.
    AbortWhen person(
        Rig.Host, [&] { return !Instrument->Sessions().empty() && Instrument->Extra().size() == extra; },
        c.InWaitsFromMs);
    const RunOutcome outcome = Rig.Run();
    ASSERT_GE(person.PressedAt(), 0);
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(Slice(Instrument->RecordData(), 0, Rig.SectionData(1).size()) == Rig.SectionData(1));
    EXPECT_TRUE(Instrument->Extra() == (c.Extra < 0 ? Bytes{} : Rig.SectionData(c.Extra)));
}

INSTANTIATE_TEST_SUITE_P(
    Benches, GasBenchClosingTest,
    ::testing::Values(ClosingAbortCase{"AfterTheRecords", {.KernelAnswer = 'I', .Kind = 'A'}, -1, 20},
                      ClosingAbortCase{"AfterTheExtraSection", {.KernelAnswer = 'I', .Kind = 'B'}, 2, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest
