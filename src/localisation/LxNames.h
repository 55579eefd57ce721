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
