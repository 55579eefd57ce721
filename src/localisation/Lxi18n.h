// Locale ids as the dictionary stores them: primary language in bits 0-9, sublanguage in bits 10-15, sort id
// from bit 16.
#pragma once

#include "rtl/Object.h"

// The neutral locale id and the two that stand for the user's and the system's default locale.
inline constexpr int LOCALE_NEUTRAL = 0;
inline constexpr int LOCALE_USER_DEFAULT = 1024;
inline constexpr int LOCALE_SYSTEM_DEFAULT = 2048;

enum TLxLocaleType { lxltUser, lxltSystem };
enum TLxMeasurementSystem { lxmsMetric, lxmsUS };

// Which default locale GetLocale answers; lxltUser unless a caller changes it.
extern TLxLocaleType localeType;

inline int GetPrimaryFromLocale(int LocaleId) {
    return LocaleId & 0x3FF;
}
inline int GetSubFromLocale(int LocaleId) {
    return (LocaleId >> 10) & 0x3F;
}
inline int GetSortIdFromLocale(int LocaleId) {
    return static_cast<int>(static_cast<unsigned>(LocaleId) >> 16);
}
inline int LxMakeLangId(int Primary, int Sub) {
    return Primary + Sub * 1024;
}
inline int LxMakeLcId(int LangId, int SortId) {
    return LangId + SortId * 65536;
}

// The user's (or, with lxltSystem, the system's) default locale id.
int GetLocale();
// "_" + ISO language code + "_" + ISO country code of GetLocale.
AnsiString GetLocaleExt();
TLxMeasurementSystem GetMeasurementSystem();
