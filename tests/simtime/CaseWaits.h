// The waits that cases of several routines share, and the fault grids around them: blocks and kernel writes,
// with their retry limits and cases that have them; the record writers' and the memory protocol's.
#pragma once

#include "simtime/RoutineCases.h"

#include <string>
#include <vector>

namespace kvsimtime {

// Around the block's crossing (180 ms at 57600), the answer bound (1000 ms), the settle wait after it
// (1500 ms) and the two together, and well past them.
extern const FaultGrid BlockGrid;
// The block grid and, for the kernel's writes that follow, around their settle wait after a copy (1500 ms)
// and their answer wait (3000 ms).
extern const FaultGrid BlockKernelGrid;
// A block's answer held this long, alone, costs no more than another pass over the blocks.
constexpr int BlockLateWithinSettleMs = 2300;
// A kernel write's answer comes within its answer wait (3000 ms) after its crossing.
constexpr int KernelLateWithinSettleMs = 3000;
// A kernel's writes, after other frames in the same run: they carry their address, and a write that lost or
// gained a byte on the way is ended by its copy's first bytes and written again by the copy or the next pass.
inline const RoutineCase::StageWait KernelWriteWaits{FrameStage::KernelWrite, KernelLateWithinSettleMs, true,
                                                     LateAnswerRetriedMs,     KernelLastListenMs,       true};

// Around a kernel write's crossing (180 ms at 57600), the settle wait after a copy (1500 ms) and the answer
// wait (3000 ms), and well past them; the same around its crossing at 115200 (90 ms).
extern const FaultGrid KernelGrid;
extern const FaultGrid FastKernelGrid;

// A case over numbered blocks, with the block's waits.
RoutineCase BlockCase(std::string name, FaultGrid grid);
// A case over kernel writes, which carry their address: a lost answer or one late past its wait costs
// another pass; one within the answer wait after the write's crossing is no fault; a write a byte out is
// written again.
RoutineCase KernelCase(std::string name, FaultGrid grid);
// A case over the memory protocol's blocks: a block that is not answered right ends the run, none goes again;
// a noise byte beside an answer is the line's.
RoutineCase MemoryCase(std::string name);

// A record's answer wait and the settle wait after it, from its crossing: an answer that leaves within them
// is no fault. (The writers count them from the record's shortest crossing, 5 % short of its real one: a
// twin whose answer leaves in the last milliseconds is run to see whether they took it.)
constexpr int RecordWaitsMs = 2000;
// A record's bytes lost or heard twice on the way: its "S", its first and a middle data byte, and the 34th
// (the sum of a 32-byte record, a data byte of a 128-byte one).
inline const std::vector<int> RecordByteFaults = {0, 1, 17, 33};
// The end record carries no data, and its copy moves nothing: for a kernel that starts over after any
// doubt, its answer lost, noisy or held as late as it is listened for over its first copy (its own waits and
// the copy's, 4 s) is one retry.
inline const RoutineCase::StageWait EndRecordWaits{FrameStage::EndRecord, RecordWaitsMs, true,
                                                   2 * RecordWaitsMs};
// A staged kernel is started over after a record nothing answered: its answer held as long as the start over
// waits for the kernel's 0xAA is read past there, and a record a byte out is ended by the start over's
// 0x55s. Each is one retry.
inline const RoutineCase::StageWait StagedRecordWaits{
    FrameStage::Record, RecordWaitsMs, true, 20'000, 0, true};

// Around a record's crossing (9 ms for 32 bytes, 34 ms for 128, at 38400), the end record's answer wait
// (100 ms), the answer wait (500 ms), the settle wait after it (1500 ms) and the two together, the settle
// after a copy's answers, and well past them. A kernel finds a record's end by counting its bytes: one lost
// on the way leaves it a byte behind. Twelve frames hold the whole transfer: ten records, the end record and
// a copy. The waits count from a frame's shortest crossing, 5 % short of its real one, so they end 1998 ms
// after the frame was heard whole.
inline const FaultGrid RecordFastGrid{
    12,
    {5, 40, 90, 110, 450, 550, 1400, 1600, 1950, 2050, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500},
    false,
    true};

// A memory block's answer wait, which counts from the block's crossing.
constexpr int MemoryWaitsMs = 2000;
// Around the memory block's crossing (89 ms at 57600) and its answer (105 ms), the answer wait (2000 ms), and
// well past it; an answer repeated while the next block crosses.
inline const FaultGrid MemoryGrid{
    8, {80, 100, 150, 1000, 1850, 1950, 2050, 3000, 6000, 10000}, {60, 90, 100, 110, 1000, 3000}, true, true};

} // namespace kvsimtime
