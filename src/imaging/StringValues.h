// Texts as zero-terminated characters, and values packed into one variant.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

namespace Imutils {

// A new zero-terminated copy of the text.
std::unique_ptr<char[]> StrPAlloc(const AnsiString& Text);
// The text's own characters, zero-terminated; valid while the text is unchanged.
inline char* StringToPChar(AnsiString& Text) {
    return Text.data();
}

// One value of a variant; std::monostate is the null value.
using TVarValue = std::variant<std::monostate, bool, int64_t, double, AnsiString>;
using TVarArray = std::vector<TVarValue>;
using TVariant = std::variant<TVarValue, TVarArray>;

// Null for no value, the value itself for one, an array of them for more.
TVariant MakeVariant(std::initializer_list<TVarValue> Values);

} // namespace Imutils
