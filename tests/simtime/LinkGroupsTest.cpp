// The shapes of fault that the pseudo-terminal campaigns draw at random, run over every routine in simulated
// time, on both kinds of port: a link that turns slow at one frame and stays so, the sets of faults that meet
// in one run, and a record answered late, within its settle wait and past it. Never success over a wrong
// image, never a run that does not end, and the record writers end late answers as the technician is told.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kvsimtime {
namespace {

constexpr WriteReturns BothPorts[] = {WriteReturns::AtOnce, WriteReturns::WhenSent};

std::string Port(WriteReturns writes) {
    return writes == WriteReturns::AtOnce ? "writes at once" : "writes when sent";
}

int CleanFrames(const RoutineCase& routine) {
    return RunCase(routine, {}, WriteReturns::AtOnce).FramesHeard;
}

// Every answer from frame from on leaves ms late. Copies count as frames too, so the held frames reach well
// past a clean run's.
FaultSet SlowFrom(int from, int frames, int ms) {
    FaultSet faults;
    for (int frame = from; frame < 2 * frames + 16; ++frame)
        faults.push_back({frame, FaultKind::Held, ms});
    return faults;
}

void ExpectJudgedRight(const RoutineCase& routine, const FaultSet& faults) {
    for (const WriteReturns writes : BothPorts) {
        const RunResult result = RunCase(routine, faults, writes);
        const Verdict verdict = Judge(routine, faults, writes, result);
        EXPECT_TRUE(verdict.Ok) << Port(writes) << ", " << Describe(faults) << ": " << verdict.Why;
    }
}

class SlowLink : public ::testing::TestWithParam<RoutineCase> {};

// From the first frames, and from one of the last few, where the backlog of copies meets the end of the
// transfer.
TEST_P(SlowLink, NeverEndsInSuccessOverAWrongImage) {
    const RoutineCase& routine = GetParam();
    const int frames = CleanFrames(routine);
    const std::set<int> froms{0, 2, std::max(0, frames - 6), std::max(0, frames - 3),
                              std::max(0, frames - 1)};
    for (const int from : froms)
        for (const int ms : {3000, 5000, 8000})
            ExpectJudgedRight(routine, SlowFrom(from, frames, ms));
}

struct MeetingSet {
    const char* Name;
    FaultSet Faults;
};

// Frames count every frame sent, copies too. Noise after an answer is heard before the next one.
const MeetingSet MeetingSets[] = {
    {"LateRefusedLost", {{2, FaultKind::Held, 3500}, {5, FaultKind::Refused}, {8, FaultKind::AnswerLost}}},
    {"RepeatedThenRefused", {{2, FaultKind::RepeatAtOnce}, {3, FaultKind::Refused}}},
    {"LostThenRepeatedThenRefused",
     {{1, FaultKind::AnswerLost}, {4, FaultKind::RepeatAtOnce}, {5, FaultKind::Refused}}},
    {"StrayLateRefused", {{2, FaultKind::Stray}, {3, FaultKind::Held, 3500}, {6, FaultKind::Refused}}},
    {"LateRepeatedRefused",
     {{2, FaultKind::Held, 3500}, {5, FaultKind::RepeatAtOnce}, {6, FaultKind::Refused}}},
    // An answer just past an answer wait of three seconds answers the copy sent on silence; the copy's own
    // answer then comes after the next frame went out, and that frame is refused.
    {"JustLateRepeatedRefused",
     {{1, FaultKind::Held, 2997}, {3, FaultKind::RepeatAtOnce}, {3, FaultKind::Refused}}},
    // One fault alone: the routine's retries either write the image or the routine says it was not written.
    {"Stray", {{2, FaultKind::Stray}}},
    {"StrayLead", {{2, FaultKind::StrayLead}}},
    {"Late", {{2, FaultKind::Held, 3500}}},
    {"Lost", {{2, FaultKind::AnswerLost}}},
    {"Refused", {{2, FaultKind::Refused}}},
    {"RepeatedLate", {{2, FaultKind::RepeatLate, 3500}}},
};

class MeetingFaults : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(MeetingFaults, WriteTheImageOrSayTheDeviceWasNotProgrammed) {
    for (const MeetingSet& set : MeetingSets) {
        SCOPED_TRACE(set.Name);
        ExpectJudgedRight(GetParam(), set.Faults);
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, SlowLink, ::testing::ValuesIn(RoutineCases()),
                         [](const auto& info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Routines, MeetingFaults, ::testing::ValuesIn(RoutineCases()),
                         [](const auto& info) { return info.param.Name; });

// The record writers that start the transfer over after a record nobody answered in time: a copy never goes
// in as the next record, so a late answer costs time only.
bool StartsOver(const RoutineCase& routine) {
    return routine.Name.rfind("StagedRecords", 0) == 0;
}

// Within the settle wait after the answer wait, and past it.
constexpr int WaitedForMs = 1200;
constexpr int PastTheSettleMs = 3500;
// The message of a record nothing answered.
constexpr std::uint8_t Unanswered = 14;

class LateRecord : public ::testing::TestWithParam<RoutineCase> {};

// The writers whose kernel starts over after a failed write, and the program with it.
bool RestartsAfterAFailedWrite(const RoutineCase& routine) {
    return routine.Name == "TypedRecords10" || routine.Name == "StagedRecords11";
}

// The first, a middle and the last record answered late: waited for without a copy, or, past the settle
// wait, the run ends with the late answer's message unless the writer starts over. Also in the transfer
// that starts over after record 1 failed to write.
TEST_P(LateRecord, IsWaitedForOrEndsTheRunWithTheLateAnswerMessage) {
    const RoutineCase& routine = GetParam();
    std::vector<FaultSet> befores{{}};
    if (RestartsAfterAFailedWrite(routine))
        befores.push_back({{1, FaultKind::Refused}});
    for (const FaultSet& before : befores) {
        // The frames of the transfer under test start after those before it.
        const int frames = RunCase(routine, before, WriteReturns::AtOnce).FramesHeard;
        const int first = before.empty() ? 0 : 2;
        for (const WriteReturns writes : BothPorts)
            for (const int record : {0, 5, 9})
                for (const int ms : {WaitedForMs, PastTheSettleMs}) {
                    FaultSet faults = before;
                    faults.push_back({first + record, FaultKind::Held, ms});
                    SCOPED_TRACE(Port(writes) + ", " + Describe(faults));
                    const RunResult result = RunCase(routine, faults, writes);
                    const Verdict verdict = Judge(routine, faults, writes, result);
                    EXPECT_TRUE(verdict.Ok) << verdict.Why;
                    if (ms == WaitedForMs || StartsOver(routine)) {
                        EXPECT_TRUE(result.Succeeded && result.ImageRight) << result.Why;
                        if (ms == WaitedForMs) {
                            EXPECT_EQ(result.FramesHeard, frames) << "a record went out again";
                        }
                    } else {
                        // After a start over the run has had its retry: no copy goes, and the record
                        // counts as unanswered.
                        EXPECT_FALSE(result.Succeeded);
                        EXPECT_EQ(result.Messages, std::vector<std::uint8_t>{
                                                       before.empty() ? MessageAnsweredLate : Unanswered});
                    }
                }
    }
}

// A record answered past the settle wait, and a later record that the kernel never answers. Counted for the
// copy sent after the silence, the late answer would leave every later answer counted for the record after
// its own; the unanswered record would even the count again, over an image with the late record twice and
// the lost one missing.
class LateThenUnanswered : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(LateThenUnanswered, EndsWithTheLateAnswerMessage) {
    const RoutineCase& routine = GetParam();
    // Frames: the late record 1, its copy 2, records 2 to 4 as frames 3 to 5.
    const FaultSet faults{{1, FaultKind::Held, PastTheSettleMs}, {4, FaultKind::LostOnWay}};
    for (const WriteReturns writes : BothPorts) {
        SCOPED_TRACE(Port(writes));
        const RunResult result = RunCase(routine, faults, writes);
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(result.Messages, std::vector<std::uint8_t>{MessageAnsweredLate});
    }
}

std::vector<RoutineCase> RecordWriters() {
    std::vector<RoutineCase> writers = RecordRoutineCases();
    for (RoutineCase& bench : GasBenchCases())
        if (bench.Name == "GasBench")
            writers.push_back(std::move(bench));
    return writers;
}

// The writers that send a copy after silence.
std::vector<RoutineCase> CopyingWriters() {
    std::vector<RoutineCase> writers = RecordWriters();
    writers.erase(std::remove_if(writers.begin(), writers.end(), StartsOver), writers.end());
    return writers;
}

INSTANTIATE_TEST_SUITE_P(Writers, LateRecord, ::testing::ValuesIn(RecordWriters()),
                         [](const auto& info) { return info.param.Name; });
INSTANTIATE_TEST_SUITE_P(Writers, LateThenUnanswered, ::testing::ValuesIn(CopyingWriters()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace kvsimtime
