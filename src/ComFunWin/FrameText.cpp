/*
 * Tests bytes as unsigned, so 0x80 and above pass, as does empty text.
 */
#include "ComFunWin/FrameText.h"

#include <algorithm>

bool IsPlainText(const AnsiString& Text) {
    return std::none_of(Text.begin(), Text.end(), [](char c) {
        const auto Byte = static_cast<unsigned char>(c);
        return Byte < 0x20 || Byte == 0x7F;
    });
}
