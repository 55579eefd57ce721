/*
 * Checks the conversions between Windows-1252, Unicode and UTF-8 in both directions. The bytes the
 * code page defines are compared one by one with the system's iconv, and the five it leaves open
 * have a test of their own. The remaining tests send all 256 bytes there and back and feed in
 * UTF-8 that has no Windows-1252 form.
 */
#include "rtl/Cp1252.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The system's own converter, as an independent oracle for the bytes the code page defines.
std::string IconvUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    // The marker text equals no converted byte, so a system without this converter fails the test
    // instead of passing it unchecked.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "<no converter>";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv moves outPtr past what it wrote, so the range is the result: 3 bytes for 0x80, the
    // euro sign. Taking a range also keeps byte 0, which a C string would lose.
    return result == static_cast<size_t>(-1) ? "<undefined>" : std::string(out, outPtr);
}

constexpr unsigned char UndefinedBytes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool IsUndefined(int byte) {
    for (const unsigned char u : UndefinedBytes)
        if (u == byte)
            return true;
    return false;
}

} // namespace

TEST(Cp1252, DefinedBytesConvertAsTheSystemConverterDoes) {
    for (int byte = 0; byte < 256; ++byte) {
        if (IsUndefined(byte))
            continue;
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1252ToUtf8(text), IconvUtf8(static_cast<unsigned char>(byte))) << "byte " << byte;
    }
}

TEST(Cp1252, UndefinedBytesBecomeTheControlCharactersOfTheSameValue) {
    for (const unsigned char byte : UndefinedBytes) {
        EXPECT_EQ(Cp1252ToUnicode(byte), static_cast<char32_t>(byte));
        const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
        // UTF-8 writes U+0080 to U+00BF as 0xC2 followed by the value itself, so 0x81 becomes C2
        // 81.
        EXPECT_EQ(utf8, std::string({static_cast<char>(0xC2), static_cast<char>(byte)}));
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(byte))), byte);
}

TEST(Cp1252, Utf8ThatTheCodePageCannotHoldBecomesQuestionMarks) {
    struct Case {
        const char* Name;
        std::string Utf8;
        std::string Expected;
    };
    // A valid character outside the page costs one question mark whatever its length, so the
    // four-byte one gives a single "?". Malformed input costs one per byte: the truncated E2 82
    // gives two, the encoded surrogate three.
    const Case cases[] = {
        {"euro and accents", "\xE2\x82\xAC \xC3\xA0\xC3\xA9", "\x80 \xE0\xE9"},
        {"letter outside the page", "a\xC4\x80z", "a?z"},
        {"four-byte character", "\xF0\x9F\x98\x80!", "?!"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"truncated sequence", "ok\xE2\x82", "ok??"},
        {"surrogate", "\xED\xA0\x80", "???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Expected) << c.Name;
}
