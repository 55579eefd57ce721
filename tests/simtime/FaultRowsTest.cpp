// The routines under the combinations of faults that once ended in success over a wrong image: a record
// carries no number, so a copy the kernel takes becomes the next record; neither does a gas bench's prepare,
// and a copy a prepared bench takes becomes the start of its section; a block's answer names no block. Each
// run must end with the image written or the device reported not programmed.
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
    // The first prepare refused and its refusal repeated as the second went out; the second's own acceptance
    // late: a third prepare went in as the start of the section.
    {"StaleRefusalOfAPrepare",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{5, FaultKind::Refused}, {5, FaultKind::RepeatLate, 4090}, {6, FaultKind::Held, 6000}}},
    // The last record answered past its settle wait and its copy later still: the copy's answers came after
    // the records' last listen, with the bench still to be named.
    {"LastRecordsCopyAnsweredAfterTheRecords",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{2, FaultKind::Held, 2050}, {3, FaultKind::Held, 10000}}},
    // A stall that grows over the records: the last answers came at the bench's rate, during its exchanges.
    {"LastRecordAnsweredDuringTheBenchExchanges",
     "GasBenchExtra",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2050}, {2, FaultKind::Held, 3950}, {3, FaultKind::Held, 10000}}},
    // A record's answers past its settle wait, and the copy's held longer than the listen after it: the
    // copy's answers came in the next record's settle wait, and that record was lost.
    {"CopyAnsweredInTheNextRecordsSettleWait",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2300}, {2, FaultKind::Held, 5000}, {3, FaultKind::LostOnWay}}},
    // The same, the copy's answers within the next record's own answer wait: the program hears what it hears
    // when the copy was lost and that record answered a little late, but only after a first answer that came
    // past every wait, a fault of its own. No run the program must pass looks like it.
    {"CopyAnsweredInTheNextRecordsAnswerWait",
     "PlainRecords",
     WriteReturns::AtOnce,
     {{1, FaultKind::Held, 2300}, {2, FaultKind::Held, 4500}, {3, FaultKind::LostOnWay}}},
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

// A record's answers just past its settle wait, and the copy's answers lost: the copy went in as the next
// record. The program hears exactly what it hears when the record was lost on the way and its copy answered
// late within its wait, over the right image: a limit, proved by that twin.
TEST(RecordLimits, ALateAnswerAndTheCopysLostLookLikeTheRecordLost) {
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [](const RoutineCase& r) { return r.Name == "PlainRecords"; });
    ASSERT_NE(routine, routines.end());
    const FaultSet faults{{3, FaultKind::Held, 2050}, {4, FaultKind::AnswerLost}};

    const RunResult result = RunCase(*routine, faults, WriteReturns::AtOnce);
    const Verdict verdict = Judge(*routine, faults, WriteReturns::AtOnce, result);

    EXPECT_TRUE(verdict.Ok) << verdict.Why;
    EXPECT_NE(verdict.Twin.find("frame 3 lost on the way, frame 4 answered at"), std::string::npos)
        << verdict.Twin;
}

INSTANTIATE_TEST_SUITE_P(Combinations, FaultRowsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvsimtime
