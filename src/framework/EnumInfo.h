// The identifiers of an enumeration, as component streams and the type information name its values.
#pragma once

#include "rtl/Object.h"

#include <vector>

class TEnumInfo {
public:
    // Identifiers is the comma-separated list of the enumeration's identifiers in ordinal order.
    TEnumInfo(const char* TypeName, const char* Identifiers);

    const AnsiString& Name() const { return FName; }
    int Count() const { return static_cast<int>(FIdentifiers.size()); }
    const AnsiString& Identifier(int Ordinal) const { return FIdentifiers.at(Ordinal); }
    // The ordinal of an identifier, compared case-insensitively; -1 when the enumeration has none such.
    int IndexOf(const AnsiString& Identifier) const;

private:
    AnsiString FName;
    std::vector<AnsiString> FIdentifiers;
};

// Declares the identifiers of an existing enumeration: KV_ENUM_INFO(TAlign, alNone, alTop, alBottom).
// The type information finds them through EnumInfo(value), looked up by argument.
#define KV_ENUM_INFO(Type, ...)                                                                              \
    inline const TEnumInfo& EnumInfo(Type) {                                                                 \
        static const TEnumInfo Info(#Type, #__VA_ARGS__);                                                    \
        return Info;                                                                                         \
    }

// Declares an enumeration and its identifiers at once: KV_ENUM(TAlign, alNone, alTop, alBottom).
#define KV_ENUM(Type, ...)                                                                                   \
    enum Type { __VA_ARGS__ };                                                                               \
    KV_ENUM_INFO(Type, __VA_ARGS__)
