/*
 * Splits an identifier list into names whose position is their ordinal.
 */
#include "framework/EnumInfo.h"

#include "rtl/SysUtils.h"

TEnumInfo::TEnumInfo(const char* TypeName, const char* Identifiers) : FName(TypeName) {
    AnsiString Current;
    for (const char* P = Identifiers;; ++P) {
        // The end of the text closes a name just as a comma does, so "alNone, alTop" stores two
        // names and an empty list stores one empty name.
        if (*P == ',' || *P == '\0') {
            FIdentifiers.push_back(Current);
            Current.clear();
            if (*P == '\0')
                break;
        } else if (*P != ' ') {
            Current += *P;
        }
    }
}

int TEnumInfo::IndexOf(const AnsiString& Identifier) const {
    for (int I = 0; I < Count(); ++I)
        if (SameText(FIdentifiers[I], Identifier))
            return I;
    return -1;
}
