// The language folder of an archive member's path: its first component of exactly two characters, upper-
// cased ("Docs\fr\" gives "FR"; a run of "\" separates like one, so "Docs\\fr\" too); "" when there is none,
// or when the path (after a drive) begins with "\".
#pragma once

#include "rtl/Object.h"

AnsiString GetLanguageFolder(const AnsiString& Path);
