// The waits of the routines that end in a block image, some with kernel writes after it: the fault grids
// around them, the retry limits, and a case that has them.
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

// A case over numbered blocks, with the block's waits.
RoutineCase BlockCase(std::string name, FaultGrid grid);

} // namespace kvsimtime
