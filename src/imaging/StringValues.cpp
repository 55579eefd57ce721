/*
 * Copies a text by its length, so zeros inside it are kept, and picks a variant's shape from the
 * number of values.
 */
#include "imaging/StringValues.h"

#include <algorithm>

namespace Imutils {

std::unique_ptr<char[]> StrPAlloc(const AnsiString& Text) {
    auto Copy = std::make_unique<char[]>(Text.size() + 1);
    std::copy(Text.begin(), Text.end(), Copy.get());
    Copy[Text.size()] = '\0';
    return Copy;
}

TVariant MakeVariant(std::initializer_list<TVarValue> Values) {
    if (Values.size() == 0)
        return TVarValue{};
    if (Values.size() == 1)
        return *Values.begin();
    return TVarArray(Values);
}

} // namespace Imutils
