// setup [-PCOUNTRY] [-LLANGUAGE]: installs what this file carries (see setup/SetupMain.h).
#include "framework/QtApplication.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"
#include "setup/SetupMain.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int Argc, char** Argv) {
    if (!DisplayAvailable()) {
        std::fputs("setup: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 0;
    }
    // Without its own path the file reads as not valid, which Setup reports.
    std::string OwnFile;
    try {
        OwnFile = platform::ProgramPath();
    } catch (const std::exception&) {
    }
    return SetupMain(Argc, Argv, FromSystemFileName(OwnFile));
}
