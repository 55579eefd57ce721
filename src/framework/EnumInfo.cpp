#include "framework/EnumInfo.h"

#include <strings.h>

TEnumInfo::TEnumInfo(const char* TypeName, const char* Identifiers) : FName(TypeName) {
    AnsiString Current;
    for (const char* P = Identifiers;; ++P) {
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
        if (strcasecmp(FIdentifiers[I].c_str(), Identifier.c_str()) == 0)
            return I;
    return -1;
}
