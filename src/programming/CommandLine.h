// The program's command line: kestrovane [-COMn] [-PROGRAM] [-CLOSE] [-FB57600] [FILE]. Options are compared
// without case and may repeat; every other argument is a firmware file name, the last one winning.
#pragma once

#include "rtl/Object.h"

#include <vector>

struct TCommandLineOptions {
    bool FixedBaud57600 = false; // -FB57600
    AnsiString PortText;         // -COMn: "COMn", upper-cased
    bool AutoProgram = false;    // -PROGRAM
    bool CloseAfterRun = false;  // -CLOSE
    AnsiString FileName;         // taken as it stands
};

// The arguments without the program's own path.
TCommandLineOptions ParseCommandLine(const std::vector<AnsiString>& args);
