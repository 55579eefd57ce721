/*
 * Matches each argument in upper case but keeps a file name as typed; "-com3" is recognised by its
 * first four characters and loses only its dash, giving PortText "COM3".
 */
#include "programming/CommandLine.h"

#include "rtl/SysUtils.h"

TCommandLineOptions ParseCommandLine(const std::vector<AnsiString>& args) {
    TCommandLineOptions options;
    for (const AnsiString& arg : args) {
        const AnsiString upper = AnsiUpperCase(arg);
        if (upper == "-FB57600")
            options.FixedBaud57600 = true;
        else if (upper.compare(0, 4, "-COM") == 0)
            options.PortText = upper.substr(1);
        else if (upper == "-PROGRAM")
            options.AutoProgram = true;
        else if (upper == "-CLOSE")
            options.CloseAfterRun = true;
        else
            options.FileName = arg;
    }
    return options;
}
