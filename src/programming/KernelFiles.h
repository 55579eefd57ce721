// Boot kernels lie in the program's folder under the names the device table gives; an installation may
// have changed their case, so names are compared without it.
#pragma once

#include "rtl/Object.h"

// The path of the file called name in folder (ending with a path delimiter): the exact name when it exists,
// else the first entry whose name equals it without regard to case, else folder + name as it stands.
AnsiString KernelFilePath(const AnsiString& folder, const AnsiString& name);
