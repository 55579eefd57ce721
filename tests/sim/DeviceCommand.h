// kv-sim device FAMILY: serves one simulated instrument of a programming family until interrupted.
#pragma once

#include <csignal>

namespace kvsim {

// "device" followed by one of the families served here: block, region, logo, memory, dual, gasbench.
bool IsInstrumentCommand(int argc, char** argv);

// argv as kv-sim got it; signals are blocked and waited for here. The exit code.
int RunDeviceCommand(int argc, char** argv, const sigset_t& signals);

} // namespace kvsim
