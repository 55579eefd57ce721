// kestrovane [-COMn] [-PROGRAM] [-CLOSE] [-FB57600] [FILE]
#include "framework/QtApplication.h"
#include "programming/KestrovaneMain.h"

#include <cstdio>

int main(int Argc, char** Argv) {
    // Tested before KestrovaneMain starts, so a missing display ends in a readable message and
    // exit code 1.
    if (!DisplayAvailable()) {
        std::fputs("kestrovane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    return KestrovaneMain(Argc, Argv);
}
