// The operating system's version as the programs ask for it in Windows terms.
#pragma once

#include <cstdint>

namespace platform {

enum TOSPlatform : uint32_t { osWin32s = 0, osWindows9x = 1, osWindowsNT = 2 };

struct TOSVersion {
    TOSPlatform Platform;
    uint32_t Major;
    uint32_t Minor;
};

// Always the NT family, version 6.2: what that family reports to programs since Windows 8. Nothing here
// is one of the old Windows releases that some installer steps are meant for.
TOSVersion OSVersion();

} // namespace platform
