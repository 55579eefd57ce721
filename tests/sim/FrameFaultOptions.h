// The options of kv-sim that set a simulated instrument's own faults, counted over its data frames: one
// parser for every form of "kv-sim device FAMILY".
#pragma once

#include "sim/InstrumentFaults.h"

namespace kvsim {

// Takes the fault option at argv[i], with its value, into faults: how many arguments it took, 0 when argv[i]
// is none of them.
int TakeFrameFaultOption(int argc, char** argv, int i, InstrumentFaults& faults);

// The options, as the usage texts list them.
extern const char* const FrameFaultUsage;

} // namespace kvsim
