/*
 * Holds the process-wide format settings and locale id, and widens two-digit years in date
 * formats.
 */
#include "localisation/LocaleVariables.h"

TLxFormatSettings LxFormatSettings;
int LxThreadLocale = 0;

AnsiString LxWidenYear(const AnsiString& DateFormat) {
    if (DateFormat.find("yyyy") != AnsiString::npos)
        return DateFormat;
    AnsiString Result = DateFormat;
    // Only the first "yy" is doubled: "M/d/yy" becomes "M/d/yyyy". A format without a year is
    // returned unchanged.
    if (size_t At = Result.find("yy"); At != AnsiString::npos)
        Result.insert(At, "yy");
    return Result;
}
