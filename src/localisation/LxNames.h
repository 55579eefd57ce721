// Display names of languages, countries and locales, composed from the system's names with the qualifiers
// that tell script and code-page variants apart.
#pragma once

#include "rtl/Object.h"

class TLxDictionary;

// With Translate, base and qualifier go through Dictionary (the default dictionary when nil).
AnsiString ComposeLanguageName(const AnsiString& Name, int Primary, int CodePage, bool Translate,
                               const TLxDictionary* Dictionary);
AnsiString ComposeCountryName(const AnsiString& Name, int Primary, int CodePage, int Sub, bool Translate,
                              const TLxDictionary* Dictionary);
AnsiString ComposeLocaleName(const AnsiString& LanguageName, const AnsiString& CountryName, int CodePage,
                             int Sub, int Primary, bool Translate, const TLxDictionary* Dictionary);
AnsiString GetLocaleName(const AnsiString& Language, const AnsiString& Country);

// A date format for the user's calendar: under an era calendar (types 3, 4, 5) "gg" becomes "ggg", "yyyy" and
// "yy" become "ee" and any other single "y" or "Y" "e", two-byte characters copied whole; with Chinese,
// Japanese or Korean as the user's language every "G" and "g" is dropped; otherwise the format unchanged.
AnsiString TranslateDateFormat(const AnsiString& Format);
// The same for a given calendar type, primary language and code page of the format.
AnsiString TranslateDateFormat(const AnsiString& Format, int CalendarType, int Primary, int CodePage);
