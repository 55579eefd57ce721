// The routines under the combinations of faults that once ended in success over a wrong image: a record
// carries no number, so a copy the kernel takes becomes the next record; a block's answer names no block.
// Each run must end with the image written or the device reported not programmed.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvsimtime {
namespace {

struct FaultRow {
    const char* Name;
    const char* Routine;
    WriteReturns Writes;
    FaultSet Faults;
};

void PrintTo(const FaultRow& c, std::ostream* out) {
    *out << c.Routine << ": " << Describe(c.Faults);
}

const FaultRow Cases[] = {
    // A stall across a record and the copy sent after its silence: the kernel stays one answer behind
    // until a refused record evens the count, over an image with a record twice and another missing.
    {"StallAcrossACopyThenARefusal",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2264},
      {2, FaultKind::Held, 2264},
      {9, FaultKind::Refused},
      {14, FaultKind::Held, 5},
      {19, FaultKind::Held, 5720},
      {20, FaultKind::Held, 5720}}},
    // Two records whose answers were lost: each copy went in as a record of its own.
    {"TwoAnswersLost",
     "PlainRecords",
     WriteReturns::WhenSent,
     {{1, FaultKind::AnswerLost}, {3, FaultKind::Refused}, {4, FaultKind::AnswerLost}}},
    // Answers late past the settle wait, then one lost: the late ones were counted for the records after.
    {"LateThenLost",
     "TypedRecords6",
     WriteReturns::WhenSent,
     {{3, FaultKind::Held, 2050}, {4, FaultKind::Held, 1600}, {7, FaultKind::AnswerLost}}},
    // A failed write whose answers were lost: the kernel started over, and took the copy as its first record.
    {"FailedWriteUnheard",
     "TypedRecords10",
     WriteReturns::WhenSent,
     {{5, FaultKind::Refused}, {5, FaultKind::AnswerLost}}},
    // A copy of an answer came while the next block was being written, on a port whose writes return once
    // sent: it was taken for that block's answer, every later answer for the block after, and the last
    // block's refusal came after the last listen, over an image with that block missing.
    {"CopyThenLastRefusalLate",
     "DualBlock",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatAtOnce}, {3, FaultKind::Refused}, {3, FaultKind::Held, 2300}}},
    {"LateCopyThenLastRefusalLater",
     "DualBlock",
     WriteReturns::WhenSent,
     {{1, FaultKind::RepeatLate, 100}, {3, FaultKind::Refused}, {3, FaultKind::Held, 10000}}},
    // The same in the kernel's writes that follow a block image.
    {"CopyThenLastWriteRefusedLate",
     "BlockThenBoot",
     WriteReturns::WhenSent,
     {{5, FaultKind::RepeatLate, 100}, {7, FaultKind::Refused}, {7, FaultKind::Held, 2300}}},
    // The same in the region: the run ends before the refusal comes.
    {"CopyThenLastRefusalAfterTheEnd",
     "BlockRegion",
     WriteReturns::WhenSent,
     {{0, FaultKind::RepeatAtOnce}, {5, FaultKind::Refused}, {5, FaultKind::Held, 2300}}},
};

class FaultRowsTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultRowsTest, EndInTheImageOrNotProgrammed) {
    const FaultRow& c = GetParam();
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [&c](const RoutineCase& r) { return r.Name == c.Routine; });
    ASSERT_NE(routine, routines.end());

    const RunResult result = RunCase(*routine, c.Faults, c.Writes);

    EXPECT_FALSE(result.Succeeded && !result.ImageRight) << "success over a wrong image";
    const Verdict verdict = Judge(*routine, c.Faults, c.Writes, result);
    EXPECT_TRUE(verdict.Ok) << verdict.Why;
}

INSTANTIATE_TEST_SUITE_P(Combinations, FaultRowsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvsimtime
