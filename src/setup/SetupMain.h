// Setup's main function: reads the personalisation appended to its own file, applies the -P (country) and -L
// (language) options, settles brand, country and language, and shows the installation window. Every window
// is modal; the exit code is always 0, also for a file that is not a valid Setup.
#pragma once

#include "rtl/Object.h"

// OwnFile is the Setup file being run (the program's own executable).
int SetupMain(int Argc, char** Argv, const AnsiString& OwnFile);
