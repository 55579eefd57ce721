// The operating system's locale services on Linux: the user's and the system's default locale from the
// environment, the locale data of glibc's compiled locales, and the code pages iconv converts. Locale ids
// are the dictionary's (Lxi18n.h); each one that names a country maps to a POSIX locale name.
#pragma once

#include "localisation/LxLocaleFields.h"

#include <array>
#include <vector>

struct TSystemLocaleNames {
    AnsiString Language; // ISO 639, "it"
    AnsiString Country;  // ISO 3166, "IT"
};

namespace SystemLocale {
// The POSIX name of a locale id ("it_IT", "sr_RS@latin"); empty when the id names no known locale.
AnsiString PosixName(int LocaleId);
// The locale id of a POSIX locale name ("fr_BE.UTF-8"); English (United States) for "C", "POSIX" and names
// whose language is unknown; a known language in an unknown country gives that language's first locale.
int LocaleIdOf(const AnsiString& PosixName);
// From LC_ALL, LC_MESSAGES or LANG, the first that is set and not empty.
int UserDefaultLocaleId();
// From LANG alone: the locale the session was started with, whatever overrides the user set.
int SystemDefaultLocaleId();
TSystemLocaleNames IsoNames(int LocaleId);
// Fills the names, conventions and ISO codes from glibc's locale data, in Windows-1252; false (nothing
// filled) when glibc has no compiled locale for the id.
bool Query(int LocaleId, TLxLocaleFields& Data);
// Every locale id this system maps to a POSIX locale, in the order of its table.
std::vector<int> KnownLocaleIds();
// The ids whose locale glibc can load, in ascending order.
std::vector<int> SupportedLocaleIds();
// Windows-1252 is the ANSI code page of this system.
inline constexpr int AnsiCodePage = 1252;
bool IsCodePageSupported(int CodePage);
// Converts a strftime pattern into the picture format of the locale variables ("%d/%m/%Y" -> "dd/MM/yyyy").
AnsiString PictureFromStrftime(const AnsiString& Pattern);
} // namespace SystemLocale
