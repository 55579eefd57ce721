#include "simtime/CaseWaits.h"

namespace kvsimtime {

namespace {

// Every byte of a block's answer is compared.
const std::vector<int> BlockAnswerBytes = {0, 1, 2, 3, 4};
// A kernel's answer: the echo, the status and the length (the two bytes before them and the last one are
// read by nobody). Where blocks go too, these are the places of their answers past the first two.
const std::vector<int> KernelAnswerBytes = {2, 3, 4, 5};

} // namespace

const FaultGrid BlockGrid{8,
                          {100, 170, 190, 950, 1050, 1450, 1550, 2300, 2450, 2550, 3000, 3500, 6000, 10000},
                          {100, 1200, 2600, 3500, 6000},
                          false,
                          true,
                          false,
                          BlockAnswerBytes};

const FaultGrid BlockKernelGrid{
    8,
    {100, 170, 190, 950, 1050, 1450, 1550, 2300, 2450, 2550, 2800, 2900, 3100, 4400, 4600, 6000, 10000},
    {100, 1200, 2600, 3500, 6000},
    false,
    true,
    false,
    KernelAnswerBytes};

const FaultGrid KernelGrid{8,
                           {100, 170, 190, 1400, 1600, 2800, 2900, 3100, 3500, 4400, 4600, 6000, 10000},
                           {100, 1200, 3100, 3500, 6000},
                           false,
                           true,
                           false,
                           KernelAnswerBytes};

const FaultGrid FastKernelGrid{8,
                               {50, 85, 95, 1400, 1600, 2800, 2900, 3100, 3500, 4400, 4600, 6000, 10000},
                               {100, 1200, 3100, 3500, 6000},
                               false,
                               true,
                               false,
                               KernelAnswerBytes};

namespace {

RoutineCase NumberedCase(std::string name, FaultGrid grid, int lateWithinSettleMs, int lastListenMs) {
    RoutineCase routine;
    routine.Name = std::move(name);
    routine.Grid = std::move(grid);
    routine.LateWithinSettleMs = lateWithinSettleMs;
    routine.LastListenMs = lastListenMs;
    routine.NumberedFrames = true;
    return routine;
}

} // namespace

RoutineCase KernelCase(std::string name, FaultGrid grid) {
    RoutineCase routine =
        NumberedCase(std::move(name), std::move(grid), KernelLateWithinSettleMs, KernelLastListenMs);
    routine.MisframeRetried = KernelWriteWaits.MisframeRetried;
    return routine;
}

RoutineCase MemoryCase(std::string name) {
    RoutineCase routine;
    routine.Name = std::move(name);
    routine.Grid = MemoryGrid;
    routine.LateWithinSettleMs = MemoryWaitsMs;
    routine.SendsAgain = false;
    routine.RefusalRetried = false;
    routine.NoiseBesideAnswersDropped = true;
    routine.EndListenMs = MemoryEndListenMs;
    return routine;
}

RoutineCase BlockCase(std::string name, FaultGrid grid) {
    RoutineCase routine =
        NumberedCase(std::move(name), std::move(grid), BlockLateWithinSettleMs, BlockLastListenMs);
    // A whole routine takes several times a block image's time: a sparser slice.
    routine.CheckStride = 59999;
    return routine;
}

} // namespace kvsimtime
