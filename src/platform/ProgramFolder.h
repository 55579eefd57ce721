// Where the running program lives; its data files are looked up beside it.
#pragma once

#include <string>

namespace platform {

// The full path of the running program (/proc/self/exe). Throws EInOutError when it cannot be read.
std::string ProgramPath();

// The folder of the running program, ending with "/".
std::string ProgramFolder();

// Test seam: while Folder is not empty, ProgramFolder answers it (with a trailing "/") in place of the
// running program's folder, so that each test process keeps the files it puts beside the program in a folder
// of its own. An empty Folder gives the real folder back.
void SetProgramFolderForTests(const std::string& Folder);

} // namespace platform
