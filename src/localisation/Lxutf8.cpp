/*
 * Converts between UTF-8 and UTF-16, strictly when decoding and tolerantly when encoding. The
 * decoder takes the length from the lead byte, gathers six bits from each continuation byte and
 * gives up on the whole text at the first bad sequence. The encoder joins surrogate pairs into
 * code points before any bytes are written.
 */
#include "localisation/Lxutf8.h"

#include <cstdint>

namespace {

[[noreturn]] void Invalid(const std::string& Text) {
    throw ELxUTF8("Invalid UTF-8 string", Text);
}

bool IsHighSurrogate(char32_t C) {
    return C >= 0xD800 && C <= 0xDBFF;
}

bool IsLowSurrogate(char32_t C) {
    return C >= 0xDC00 && C <= 0xDFFF;
}

// Expects a code point up to U+10FFFF that is no surrogate, which the caller ensures. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendCodePoint(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

} // namespace

std::u16string UTF8ToWideString(const std::string& Text) {
    std::u16string Result;
    Result.reserve(Text.size());
    size_t I = 0;
    while (I < Text.size()) {
        uint8_t Lead = static_cast<uint8_t>(Text[I]);
        if (Lead < 0x80) {
            Result += static_cast<char16_t>(Lead);
            ++I;
            continue;
        }
        size_t Length;
        char32_t C;
        char32_t Least; // the smallest code point the length may carry: anything below is overlong
        // C0 and C1 could begin only overlong forms, and F5 upwards would pass U+10FFFF, so they
        // end in Invalid.
        if (Lead >= 0xC2 && Lead <= 0xDF) {
            Length = 2, C = Lead & 0x1F, Least = 0x80;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Length = 3, C = Lead & 0x0F, Least = 0x800;
        } else if (Lead >= 0xF0 && Lead <= 0xF4) {
            Length = 4, C = Lead & 0x07, Least = 0x10000;
        } else {
            Invalid(Text);
        }
        if (Text.size() - I < Length)
            Invalid(Text);
        for (size_t K = 1; K < Length; ++K) {
            uint8_t Next = static_cast<uint8_t>(Text[I + K]);
            if ((Next & 0xC0) != 0x80)
                Invalid(Text);
            C = C << 6 | (Next & 0x3F);
        }
        // The lead byte alone does not settle this: E0 9F BF decodes to 0x7FF, below 0x800, and F4
        // 90 80 80 to 0x110000.
        if (C < Least || C > 0x10FFFF || IsHighSurrogate(C) || IsLowSurrogate(C))
            Invalid(Text);
        if (C >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            C -= 0x10000;
            Result += static_cast<char16_t>(0xD800 + (C >> 10));
            Result += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
        } else {
            Result += static_cast<char16_t>(C);
        }
        I += Length;
    }
    return Result;
}

std::string WideStringToUTF8(const std::u16string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        char32_t C = Text[I];
        if (IsHighSurrogate(C) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
            C = 0x10000 + ((C - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
            ++I;
        } else if (IsHighSurrogate(C) || IsLowSurrogate(C)) {
            C = 0xFFFD;
        }
        AppendCodePoint(Result, C);
    }
    return Result;
}
