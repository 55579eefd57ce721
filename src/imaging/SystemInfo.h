// The operating system's version as a text, and loading shared libraries.
#pragma once

#include "platform/OSVersion.h"
#include "rtl/Object.h"

#include <cstdint>

namespace Imutils {

// "Windows <platform> <major>.<minor, 2 digits>.<build, 3 digits> <service pack>", trimmed; the platform is
// "32s", "95", "98" (from version 4.10 on) or "NT". The build keeps its low 16 bits on the 95/98 family.
AnsiString WindowsVersionText(const platform::TOSVersion& Version, uint32_t Build,
                              const AnsiString& ServicePack);
// The text for the system the program runs on.
AnsiString GetWindowsVersion();

// Loads the shared library and returns its handle; raises EWin32Error with the loader's reason when it
// cannot be loaded.
void* LoadDLL(const AnsiString& FileName);
// Loads the library with LoadDLL and runs its "DllRegisterServer" when it exports one of its own; true when
// it did, false when it has none (one that a library it depends on exports is not its own). The library is
// freed again either way.
bool RegisterServer(const AnsiString& FileName);

} // namespace Imutils
