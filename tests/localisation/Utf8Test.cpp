// UTF-8 decoding is strict (no overlong forms, no encoded surrogates, nothing above U+10FFFF) and takes
// four-byte sequences; encoding writes surrogate pairs as one four-byte sequence.
#include "localisation/Lxutf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesValidSequences) {
    struct Case {
        std::string Bytes;
        std::u16string Text;
    };
    // The cases sit at the edges of each length: 7F is the last one-byte character and F4 8F BF BF
    // the highest code point. A byte order mark is kept as a character. F0 9F 98 80 becomes two
    // UTF-16 units.
    for (const Case& C : {Case{"", u""},
                          {"a\x7F", u"a\x7F"},
                          {"\xC3\xA9", u"\u00E9"},
                          {"\xE2\x82\xAC", u"\u20AC"},
                          {"\xEF\xBB\xBF", u"\uFEFF"},
                          {"\xF0\x9F\x98\x80", u"\U0001F600"},
                          {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"}})
        EXPECT_EQ(UTF8ToWideString(C.Bytes), C.Text) << testing::PrintToString(C.Bytes);
}

TEST(Utf8, RefusesMalformedSequencesCarryingTheWholeText) {
    // Among these, C0 AF is an overlong slash, ED A0 80 encodes the surrogate D800, and F4 90 80
    // 80 is one past the highest code point.
    for (const std::string Bytes :
         {"\xC3", "x\xE2\x82", "\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF",
          "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xC3\x28", "\xFF"}) {
        try {
            UTF8ToWideString(Bytes);
            ADD_FAILURE() << testing::PrintToString(Bytes) << " decoded";
        } catch (const ELxUTF8& E) {
            EXPECT_EQ(E.Message, "Invalid UTF-8 string");
            // The exception holds the complete input, including valid bytes before the error, such
            // as the "x" in the second case.
            EXPECT_EQ(E.Text, Bytes);
        }
    }
}

TEST(Utf8, EncodesUnitsAndSurrogatePairs) {
    struct Case {
        std::u16string Text;
        std::string Bytes;
    };
    // Encoding does not throw. A lone surrogate becomes U+FFFD (EF BF BD), and the "x" after it is
    // kept.
    for (const Case& C : {Case{u"A\u0410", "A\xD0\x90"},
                          {u"\u20AC", "\xE2\x82\xAC"},
                          {u"\U0001F600", "\xF0\x9F\x98\x80"},
                          {std::u16string(1, u'\xD800') + u"x", "\xEF\xBF\xBDx"}})
        EXPECT_EQ(WideStringToUTF8(C.Text), C.Bytes);
}

} // namespace
