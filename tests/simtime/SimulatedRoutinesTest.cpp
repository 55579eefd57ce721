// Every routine that takes answers without a frame number, against its instrument on a simulated line in
// simulated time, under combinations of a few line faults at both ends of its transfer: never success over a
// wrong image; success with a clean line and with any one fault the routine retries, on any frame.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace kvsimtime {
namespace {

constexpr WriteReturns BothPorts[] = {WriteReturns::AtOnce, WriteReturns::WhenSent};
// A few seconds of the campaign's runs per routine: a slice of the combinations, and this many deeper ones.
constexpr std::uint32_t DeepSeeds = 12;

class SimulatedRoutines : public ::testing::TestWithParam<RoutineCase> {};

std::string Port(WriteReturns writes) {
    return writes == WriteReturns::AtOnce ? "writes at once" : "writes when sent";
}

TEST_P(SimulatedRoutines, ACleanLineProgramsTheImage) {
    for (const WriteReturns writes : BothPorts) {
        const RunResult result = RunCase(GetParam(), {}, writes);
        EXPECT_TRUE(result.Succeeded && result.ImageRight) << Port(writes) << ": " << result.Why;
    }
}

// Every fault the routine retries, alone on any frame of its transfer: the image is written. An answer held
// past the waits costs a whole pass over the frames: each frame takes one such delay in turn, so that every
// delay and every frame run, not every pair of them (the campaign runs those).
TEST_P(SimulatedRoutines, EveryRetryOnEveryFrameProgramsTheImage) {
    const RoutineCase& routine = GetParam();
    int failures = 0;
    for (const WriteReturns writes : BothPorts) {
        const std::vector<int>& delays = routine.Grid.HeldMs;
        const RunResult clean = RunCase(routine, {}, writes);
        for (const Fault& fault : SingleFaults(routine.Grid, 0, clean.FramesHeard)) {
            if (!OneRetryAlone(routine, {fault}, clean))
                continue;
            const auto delay = std::find(delays.begin(), delays.end(), fault.Ms) - delays.begin();
            if (fault.Kind == FaultKind::Held && !WithinWait(routine, fault, clean) &&
                delay % std::ptrdiff_t(delays.size()) != fault.Frame % std::ptrdiff_t(delays.size()))
                continue;
            const RunResult result = RunCase(routine, {fault}, writes);
            if (!(result.Succeeded && result.ImageRight) && ++failures <= 10)
                ADD_FAILURE() << Port(writes) << ", " << Describe({fault}) << ": "
                              << (result.Succeeded ? "success over a wrong image" : "failed " + result.Why);
        }
    }
    EXPECT_EQ(failures, 0);
}

// A slice of the fault sets at both ends of the transfer; the whole space runs in the campaign.
TEST_P(SimulatedRoutines, NoCombinationOfFaultsEndsInAWrongImage) {
    const RoutineCase& routine = GetParam();
    const std::int64_t stride = routine.CheckStride;
    int failures = 0;
    for (const WriteReturns writes : BothPorts) {
        ForEachFaultSet(routine.Grid, TransferOf(routine, writes), 3, stride,
                        writes == WriteReturns::AtOnce ? 0 : stride / 2, [&](const FaultSet& faults) {
                            const RunResult result = RunCase(routine, faults, writes);
                            const Verdict verdict = Judge(routine, faults, writes, result);
                            if (!verdict.Ok && ++failures <= 10)
                                ADD_FAILURE()
                                    << Port(writes) << ", " << Describe(faults) << ": " << verdict.Why;
                            if (!verdict.Twin.empty())
                                std::cout << "limit: " << Port(writes) << ", " << Describe(faults)
                                          << " looks like " << verdict.Twin << "\n";
                        });
    }
    EXPECT_EQ(failures, 0);
}

// A few of the campaign's seeded deeper combinations anywhere: stalls over frames in a row, then more faults.
TEST_P(SimulatedRoutines, NoStallWithFurtherFaultsEndsInAWrongImage) {
    const RoutineCase& routine = GetParam();
    int failures = 0;
    for (const WriteReturns writes : BothPorts) {
        const int frames = TransferOf(routine, writes).Frames;
        for (std::uint32_t seed = 0; seed < DeepSeeds; ++seed) {
            const FaultSet faults = DeepFaults(seed, routine.Grid, frames + 2);
            const Verdict verdict = Judge(routine, faults, writes, RunCase(routine, faults, writes));
            if (!verdict.Ok && ++failures <= 10)
                ADD_FAILURE() << Port(writes) << ", seed " << seed << ", " << Describe(faults) << ": "
                              << verdict.Why;
        }
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Routines, SimulatedRoutines, ::testing::ValuesIn(RoutineCases()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace kvsimtime
