// The kernels the simulated boot loaders take, and a private folder that holds them as files for the runs
// to open: "kernel.bin", "ZELBK380.dll" and "WOTNK380.dll" the record kernel, "probe.bin" the probe kernel.
#pragma once

#include <string>

namespace kvsimtime {

const std::string& RecordKernel();
const std::string& ProbeKernel();
const std::string& KernelFolder();

} // namespace kvsimtime
