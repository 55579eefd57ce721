// Every routine that takes answers without a frame number, against its instrument on a simulated line in
// simulated time, under every combination of a few line faults: never success over a wrong image; success
// with a clean line and with any one fault the routine retries.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kvsimtime {
namespace {

constexpr WriteReturns BothPorts[] = {WriteReturns::AtOnce, WriteReturns::WhenSent};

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

// A slice of every combination of up to three faults on the first frames; the whole space runs in the
// campaign.
TEST_P(SimulatedRoutines, NoCombinationOfFaultsEndsInAWrongImage) {
    const RoutineCase& routine = GetParam();
    const std::vector<Fault> singles = SingleFaults(routine.Grid);
    int failures = 0;
    for (const WriteReturns writes : BothPorts) {
        ForEachCombination(
            singles, 3, 997, writes == WriteReturns::AtOnce ? 0 : 500, [&](const FaultSet& faults) {
                const RunResult result = RunCase(routine, faults, writes);
                const Verdict verdict = Judge(routine, faults, writes, result);
                if (!verdict.Ok && ++failures <= 10)
                    ADD_FAILURE() << Port(writes) << ", " << Describe(faults) << ": " << verdict.Why;
                if (!verdict.Twin.empty())
                    std::cout << "limit: " << Port(writes) << ", " << Describe(faults) << " looks like "
                              << verdict.Twin << "\n";
            });
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Routines, SimulatedRoutines, ::testing::ValuesIn(RoutineCases()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace kvsimtime
