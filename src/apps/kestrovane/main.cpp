// kestrovane [-COMn] [-PROGRAM] [-CLOSE] [-FB57600] [FILE]
#include "programming/KestrovaneMain.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// Qt aborts the process when it finds no display; say what is missing instead.
bool DisplayAvailable() {
    for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* Value = std::getenv(Name); Value && *Value)
            return true;
    return false;
}

} // namespace

int main(int Argc, char** Argv) {
    if (!DisplayAvailable()) {
        std::fputs("kestrovane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    return KestrovaneMain(Argc, Argv);
}
