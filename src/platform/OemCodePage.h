// The OEM code page: the 8-bit character set of MS-DOS names (in archives made on MS-DOS hosts), converted
// to and from the programs' Windows-1252 text.
#pragma once

#include "rtl/Object.h"

namespace platform {

// The OEM code page that goes with Windows-1252 in the locale the session started with (LANG): 437 for the
// United States and for a locale without a country ("C", "POSIX", unset), 850 for every other.
int OemCodePage();

// Convert in place, byte for byte, between Windows-1252 and the OEM code page CodePage. A character the other
// code page lacks becomes "?"; the answer is false when that happened. Where the system cannot convert
// CodePage the text stays as it is.
bool OemToAnsi(AnsiString& Text, int CodePage = OemCodePage());
bool AnsiToOem(AnsiString& Text, int CodePage = OemCodePage());

} // namespace platform
