// Files written whole and put in place in one step: the new content goes into a file of its own beside the
// target and is renamed over it once it is complete and on the disk. Whoever reads the target sees the old
// file or the new one, never a part, and a write that fails leaves the old file as it was.
#pragma once

#include "rtl/Object.h"

#include <string>

// The new file keeps the permission bits of the file it replaces (0644 for a new one). False when it could
// not be written or put in place; nothing is left beside the target then.
bool ReplaceFileContent(const AnsiString& Target, const std::string& Content);
// The same with the content of the file Source.
bool ReplaceFileByCopy(const AnsiString& Source, const AnsiString& Target);
