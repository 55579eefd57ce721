// The kernels the boot-mode writers download, as files of a folder of this process's own that the runs
// open them from.
#pragma once

#include <string>

namespace kvsimtime {

// The record kernel, under every name a routine opens it by.
const std::string& RecordKernel();
// The kernel that names the processor.
const std::string& ProbeKernel();
const std::string& KernelFolder();

} // namespace kvsimtime
