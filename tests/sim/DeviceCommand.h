// kv-sim device FAMILY: serves one simulated instrument of a programming family until interrupted.
#pragma once

#include "sim/SimPort.h"

#include <csignal>
#include <string>

namespace kvsim {

// "device" followed by one of the families served here: block, region, logo, memory, dual, gasbench.
bool IsInstrumentCommand(int argc, char** argv);

// Enters the port into the serial map when a name is given, prints its path and waits for SIGINT or SIGTERM
// (the device vanishes after vanishAfterMs when that is not negative); false when the settings store refused
// the name.
bool ServeUntilSignalled(SimPort& port, const std::string& portName, const sigset_t& signals,
                         int vanishAfterMs = -1);

// argv as kv-sim got it; signals are blocked and waited for here. The exit code.
int RunDeviceCommand(int argc, char** argv, const sigset_t& signals);

} // namespace kvsim
