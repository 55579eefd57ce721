/*
 * Converts text between Windows-1252 and UTF-8, one character at a time by way of its Unicode code
 * point. One table holds the bytes 0x80 to 0x9F and is indexed in one direction and searched in
 * the other, so the two directions cannot disagree. Conversion to UTF-8 has a result for every
 * byte, while the way back puts a question mark where no byte fits.
 */
#include "rtl/Cp1252.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; every other byte is its own code point.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough because no code point of the table exceeds 0xFFFF. 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed (overlong forms,
// surrogates and values above U+10FFFF included).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The minimum is the smallest value that needs this length. C0 80 would decode to 0, which
        // is below 0x80, and is refused as overlong.
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut off at the end of the text is not read past
    // it.
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char Byte) {
    return Byte >= 0x80 && Byte <= 0x9F ? HighControlRange[Byte - 0x80] : Byte;
}

int UnicodeToCp1252(char32_t CodePoint) {
    // 0x80 to 0x9F are left to the table: 0x81 is found there and maps to itself, but 0x85 is not,
    // since that byte means 0x2026.
    if (CodePoint < 0x80 || (CodePoint >= 0xA0 && CodePoint <= 0xFF))
        return static_cast<int>(CodePoint);
    for (size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == CodePoint)
            return static_cast<int>(0x80 + i);
    return -1;
}

std::string Cp1252ToUtf8(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size();) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8(Text, i, cp);
        if (length == 0) {
            out += '?';
            // Only the bad byte is skipped, so decoding resumes at the next one: E2 41 gives "?A".
            ++i;
            continue;
        }
        const int byte = UnicodeToCp1252(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += length;
    }
    return out;
}
