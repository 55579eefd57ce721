// The code page table lives here until the run-time library's CP1252 conversion is available; then these
// functions forward to it.
#include "platform/SettingsText.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

// Unicode of the bytes 0x80..0x9F; the five bytes the code page leaves unassigned keep their C1 code point so
// that all 256 bytes round-trip.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F a byte equals its code point, so only that range goes through the table: 0x80
// gives entry 0, U+20AC, while 0xE9 stays U+00E9.
char32_t UnicodeOfByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

// Undoes UnicodeOfByte. Codes 0x80..0x9F must be looked up as well: U+0081 is found at index 1 and
// gives byte 0x81, whereas U+0080 is in no entry and becomes '?'.
char ByteOfUnicode(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i)
        if (HighControlRange[i] == code)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough because the codes come from UnicodeOfByte, whose largest is U+2122.
// U+20AC is written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes one character at `pos`, advancing it; no value for a malformed, overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length;
    char32_t code;
    // The lowest code that needs this length; anything below it is overlong. C1 81 would decode to
    // 0x41, under 0x80, and is refused.
    char32_t smallest;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Keeps the loop below inside the text when a sequence is cut off at its end; the caller
    // passes pos below the size, so the subtraction cannot wrap.
    if (text.size() - pos < static_cast<std::size_t>(length))
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return code;
}

} // namespace

std::string FileTextFromAnsi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        AppendUtf8(out, UnicodeOfByte(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> AnsiFromFileText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto code = DecodeUtf8(utf8, pos);
        if (!code)
            return std::nullopt;
        out += ByteOfUnicode(*code);
    }
    return out;
}

char AnsiUpperChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Lower case lies 0x20 above upper case in both ranges: 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, not a letter, and stays.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 0x20);
    // Within the table's range the pairs lie only 0x10 apart: 0x9A becomes 0x8A.
    if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
        return static_cast<char>(byte - 0x10);
    // The capital of 0xFF is at 0x9F; subtracting 0x20 would give 0xDF, a different letter.
    if (byte == 0xFF)
        return static_cast<char>(0x9F);
    return c;
}

std::string AnsiUpperCase(std::string_view ansi) {
    std::string out(ansi);
    for (char& c : out)
        c = AnsiUpperChar(c);
    return out;
}

// The sizes are compared first because std::equal reads as many bytes of b as a has.
bool AnsiSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AnsiUpperChar(x) == AnsiUpperChar(y);
           });
}

} // namespace platform
