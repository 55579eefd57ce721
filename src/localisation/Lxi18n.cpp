/*
 * Resolves the default locale id that localeType selects, and derives a locale suffix and a
 * measurement system from it.
 */
#include "localisation/Lxi18n.h"

#include "localisation/SystemLocale.h"

TLxLocaleType localeType = lxltUser;

int GetLocale() {
    return localeType == lxltSystem ? SystemLocale::SystemDefaultLocaleId()
                                    : SystemLocale::UserDefaultLocaleId();
}

AnsiString GetLocaleExt() {
    TSystemLocaleNames Names = SystemLocale::IsoNames(GetLocale());
    return "_" + Names.Language + "_" + Names.Country;
}

TLxMeasurementSystem GetMeasurementSystem() {
    int Id = GetLocale();
    // 0x0409 splits into primary 9 and sublanguage 1.
    return GetPrimaryFromLocale(Id) == 9 && GetSubFromLocale(Id) == 1 ? lxmsUS : lxmsMetric;
}
