// Where the running program lives; its data files are looked up beside it.
#pragma once

#include <string>

namespace platform {

// The full path of the running program (/proc/self/exe). Throws EInOutError when it cannot be read.
std::string ProgramPath();

// The folder of the running program, ending with "/".
std::string ProgramFolder();

} // namespace platform
