// Opening a file with the desktop's own program for it.
#pragma once

#include "rtl/Object.h"

// Results of GaExecuteFile: above 32 the opener started.
inline constexpr int GaShellStarted = 42;
inline constexpr int GaShellNoOpener = 31;

// Opens FileName (taken in Folder when it is relative and Folder is given) with the desktop's program for it
// and returns once the opener started. The desktop's opener takes the document alone: Parameters and
// ShowCommand cannot reach the program it picks.
int GaExecuteFile(const AnsiString& FileName, const AnsiString& Parameters, const AnsiString& Folder,
                  int ShowCommand);
