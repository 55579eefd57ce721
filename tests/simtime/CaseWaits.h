// The waits of the routines over numbered frames, blocks and kernel writes: the fault grids around them, the
// retry limits, and cases that have them.
#pragma once

#include "simtime/RoutineCases.h"

#include <string>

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

// Around a kernel write's crossing (180 ms at 57600), the settle wait after a copy (1500 ms) and the answer
// wait (3000 ms), and well past them; the same around its crossing at 115200 (90 ms).
extern const FaultGrid KernelGrid;
extern const FaultGrid FastKernelGrid;

// A case over numbered blocks, with the block's waits.
RoutineCase BlockCase(std::string name, FaultGrid grid);
// A case over kernel writes, which carry their address: a lost answer or one late past its wait costs
// another pass; one within the answer wait after the write's crossing is no fault.
RoutineCase KernelCase(std::string name, FaultGrid grid);

} // namespace kvsimtime
