// Version texts: the short "major.minor" of the program's version that every window caption shows, and the
// version stored in a firmware file.
#pragma once

#include "rtl/Object.h"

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
