/*
 * Turns Windows-1252 text into UTF-8, one character per input byte.
 */
#include "ziparchive/PendingRtl.h"

std::string Cp1252ToUtf8(std::string_view Text) {
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (char ch : Text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Only bytes 0x80 to 0x9F need the table; the others equal their Unicode code point.
        const char32_t c = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9: its top two bits go into the first byte, its low six into the
            // second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, as a table entry has at most 16 bits.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
