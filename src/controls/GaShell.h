// Opening a file with the desktop's own program for it.
#pragma once

#include "rtl/Object.h"

// Results of GaExecuteFile: above 32 the opener started.
inline constexpr int GaShellStarted = 42;
inline constexpr int GaShellNoOpener = 31;
inline constexpr int GaShellNotStarted = 2;

// Opens FileName (taken in Folder when it is relative and Folder is given) and returns once it started: a
// program is started with Parameters (blank-separated words, double quotes keeping blanks in a word) in
// Folder (the caller's when empty); a document goes to the desktop's program for it, which takes the
// document alone: Parameters and ShowCommand cannot reach the program it picks. GaShellNotStarted when a
// program cannot be started.
int GaExecuteFile(const AnsiString& FileName, const AnsiString& Parameters, const AnsiString& Folder,
                  int ShowCommand);
