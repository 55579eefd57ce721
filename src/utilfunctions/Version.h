// Version texts: the short "major.minor" of the program's version that every window caption shows, and the
// version stored in a firmware file.
#pragma once

#include "platform/OSVersion.h"
#include "rtl/Object.h"

#include <cstdint>

// "major.minor" from a file version "major.minor.release.build", the minor part with at least three digits
// ("5.47.0.0" gives "5.047"); "" when the text is not of that form.
AnsiString FormatFileVersion(const AnsiString& FileVersion);
// Only the running program carries a version here (compiled in); any other file gives "".
AnsiString GetFileVersionString(const AnsiString& Path);
AnsiString GetExeVersion();
// The six characters at offset 17 of the firmware file that the template resolves to (see
// ResolveLocalisedFile); "" when there is none or it is too short.
AnsiString ReadProFileVersion(const AnsiString& Template, const AnsiString& Country,
                              const AnsiString& Language);

// The Windows version class: 1, 3 and 5 for Windows 95, 98 and ME; 6, 7 and 8 for NT 3.1, 3.5 and 3.51; 9 for
// NT 4; 10 and 11 for Windows 2000 and XP; 0 for anything else.
uint8_t OSVersionClass(const platform::TOSVersion& Version);
// The class of the system the program runs on (platform::OSVersion): 0 here.
uint8_t GetOSVersionClass();
