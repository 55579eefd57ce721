// The record writers' waits: an answer is waited for from the moment its frame can have crossed the line,
// so one retry of the end record still ends in the image; and a wait for a kernel's announcement keeps its
// word whatever read time-out the steps before it left on the port.
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvsimtime {
namespace {

constexpr WriteReturns BothPorts[] = {WriteReturns::AtOnce, WriteReturns::WhenSent};

RoutineCase Named(const std::string& name) {
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [&name](const RoutineCase& r) { return r.Name == name; });
    EXPECT_NE(routine, routines.end()) << name;
    return routine == routines.end() ? RoutineCase{} : *routine;
}

struct RetryRow {
    const char* Name;
    const char* Routine;
    Fault Strikes;
};

void PrintTo(const RetryRow& row, std::ostream* out) {
    *out << row.Routine << ": " << Describe({row.Strikes});
}

// Each writer's end record follows its ten data records (the bench's three): frame 10, or frame 3.
const RetryRow Retries[] = {
    // At 9600 the 128-byte end record takes 135 ms to cross: its copy's answer comes after 100 ms.
    {"SlowEndRecordsAnswerLost", "TypedRecords7", {10, FaultKind::AnswerLost}},
    {"SlowEndRecordsAnswerAltered", "TypedRecords7", {10, FaultKind::Altered}},
    {"EndRecordLost", "PlainRecords", {10, FaultKind::LostOnWay}},
    // The staged kernel answers the copy before the device goes back to its firmware.
    {"StagedEndRecordsAnswerLost", "StagedRecords11", {10, FaultKind::AnswerLost}},
    {"BenchEndRecordsAnswerAltered", "GasBenchExtra", {3, FaultKind::Altered}},
};

class EndRecordRetry : public ::testing::TestWithParam<RetryRow> {};

TEST_P(EndRecordRetry, EndsInTheImage) {
    const RoutineCase routine = Named(GetParam().Routine);
    for (const WriteReturns writes : BothPorts) {
        const RunResult result = RunCase(routine, {GetParam().Strikes}, writes);
        EXPECT_TRUE(result.Succeeded && result.ImageRight)
            << (writes == WriteReturns::AtOnce ? "writes at once: " : "writes when sent: ") << result.Why;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EndRecordRetry, ::testing::ValuesIn(Retries),
                         [](const auto& info) { return std::string(info.param.Name); });

// A kernel that never announces itself: the writer's 200 passes of 100 ms end in message 11 after 20 s, not
// after twice that in reads that each wait out the 100 ms the kernel download left on the port.
TEST(RecordWaits, TheWaitForTheKernelsAnnouncementKeepsItsTwentySeconds) {
    RoutineCase staged = Named("StagedRecords11");
    staged.MakeInstrument = [](const FaultSet& faults) {
        RecordKernelConfig config;
        config.RecordSize = 128;
        config.Staged = true;
        config.Kernel = "a kernel it was not given";
        return std::make_unique<RecordKernelDevice>(config, std::vector<std::uint8_t>{}, faults);
    };
    // Type 10 goes back to that wait after a failed write; this kernel does not start over.
    RoutineCase restarting = Named("TypedRecords6");
    restarting.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramBootRecordsTyped(true, 0, 10, nullptr);
    };
    const std::pair<RoutineCase, FaultSet> runs[] = {{staged, {}}, {restarting, {{3, FaultKind::Refused}}}};
    for (const auto& [routine, faults] : runs) {
        const RunResult result = RunCase(routine, faults, WriteReturns::WhenSent);
        EXPECT_FALSE(result.Succeeded) << routine.Name;
        EXPECT_EQ(result.Messages, std::vector<std::uint8_t>{11}) << routine.Name;
        // The steps before the wait take under five seconds.
        EXPECT_GT(result.Ms, 20'000) << routine.Name;
        EXPECT_LT(result.Ms, 25'000) << routine.Name;
    }
}

// Any byte of the last data record or of the end record lost or heard twice on the way, whatever it does to
// the record's sum: the kernel is misframed, and the run must not end in success over a wrong image.
TEST(RecordBytes, NoByteLostOrDoubledAtTheTransfersEndEndsInAWrongImage) {
    for (const char* name : {"PlainRecords", "TypedRecords6"}) {
        const RoutineCase routine = Named(name);
        const int frameBytes = name == std::string("PlainRecords") ? 34 : 130;
        for (const int frame : {9, 10})
            for (const FaultKind kind : {FaultKind::ByteLost, FaultKind::ByteDoubled})
                for (int byte = 0; byte < frameBytes; ++byte) {
                    const FaultSet faults{{frame, kind, 0, 0, {}, byte}};
                    const RunResult result = RunCase(routine, faults, WriteReturns::WhenSent);
                    EXPECT_FALSE(result.Succeeded && !result.ImageRight) << name << ": " << Describe(faults);
                }
    }
}

} // namespace
} // namespace kvsimtime
