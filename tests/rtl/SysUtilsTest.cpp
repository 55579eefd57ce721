/*
 * Pins down the text and number helpers, mostly with tables of input and expected result. Strings
 * are single bytes in a Windows code page, and the tests separate the functions that fold only
 * ASCII letters from those that also fold accented ones. Conversions are checked at the edges of
 * the 32-bit range, positions count from one, and a position of 0 means not found.
 */
#include "rtl/SysUtils.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(SysUtils, IntToStrAndIntToHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntToStr(INT64_C(9000000000)), "9000000000");
    EXPECT_EQ(IntToHex(255, 2), "FF");
    EXPECT_EQ(IntToHex(10, 4), "000A");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345") << "digits is a minimum";
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF") << "a 32-bit value shows 32 bits";
    // The argument's type sets the width of a negative number: -1 takes 8 digits as an int and 16
    // as a 64-bit value, whatever minimum is asked.
    EXPECT_EQ(IntToHex(INT64_C(-1), 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0u, 0), "0");
}

TEST(SysUtils, StrToIntAcceptsTheFrameworksForms) {
    struct Case {
        const char* Text;
        int Value;
    };
    // Leading blanks, a sign and the prefixes $ and 0x are accepted. Hexadecimal may fill all 32
    // bits, so $FFFFFFFF wraps to -1, while decimal stops at INT32_MAX.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"$FF", 255},
        {"0x1f", 31},
        {"-$10", -16},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
        // No case has the value 99, so a wrong fall back to the default would be noticed.
        EXPECT_EQ(StrToIntDef(c.Text, 99), c.Value) << c.Text;
    }
}

TEST(SysUtils, StrToIntRefusesEverythingElseWithTheFrameworksMessage) {
    // Blanks are allowed before the number but not after it, and a tab not even before. A sign or
    // prefix needs digits, and three entries lie just outside the range, $100000000 being one bit
    // too long.
    const char* bad[] = {"",    " ",          "-",           "$",          "0x",  "12 ", "1a",
                         "abc", "2147483648", "-2147483649", "$100000000", "1.5", "\t5"};
    for (const char* text : bad) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("'") + text + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
    }
}

TEST(SysUtils, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a \x01"), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0") << "the no-break space is no control character";
}

TEST(SysUtils, CaseConversions) {
    EXPECT_EQ(UpperCase("abc\xE0\xE9z"), "ABC\xE0\xE9Z") << "UpperCase leaves accented letters alone";
    EXPECT_EQ(LowerCase("ABC\xC0Z"), "abc\xC0z");
    // à é ÿ š œ ž þ become À É Ÿ Š Œ Ž Þ; ß, µ and ÷ have no capital in the code page.
    EXPECT_EQ(AnsiUpperCase("a\xE0\xE9\xFF\x9A\x9C\x9E\xFE"), "A\xC0\xC9\x9F\x8A\x8C\x8E\xDE");
    EXPECT_EQ(AnsiUpperCase("\xDF\xB5\xF7"), "\xDF\xB5\xF7");
    // 0xD7 must stay as it is, although the step of 0x20 that turns 0xC0 into 0xE0 would make it
    // 0xF7.
    EXPECT_EQ(AnsiLowerCase("A\xC0\xC9\x9F\x8A\xD7"), "a\xE0\xE9\xFF\x9A\xD7");
}

TEST(SysUtils, Comparisons) {
    EXPECT_LT(CompareStr("OK", "Ok"), 0) << "ordinal: upper case sorts first";
    EXPECT_LT(CompareStr("ab", "abc"), 0);
    // As a signed char 0xE0 would be -32 and sort before 'z', which is 122.
    EXPECT_GT(CompareStr("\xE0", "z"), 0) << "bytes compare unsigned";
    EXPECT_EQ(CompareText("Hello", "hELLO"), 0);
    EXPECT_NE(CompareText("\xE0", "\xC0"), 0) << "CompareText folds ASCII only";
    EXPECT_TRUE(AnsiSameText("\xE0t\xE9", "\xC0T\xC9"));
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    EXPECT_TRUE(SameText("COM1", "com1"));
}

TEST(SysUtils, PosAndCopyCountFromOne) {
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("abc", "ab"), 0);
    struct Case {
        int Index, Count;
        const char* Expected;
    };
    // An index below 1 counts as 1 without shortening the count, so 0 and 2 still give "ab". A
    // count past the end is cut to what is there, and a zero or negative count gives an empty
    // string.
    const Case cases[] = {{1, 2, "ab"}, {2, 100, "bcde"}, {5, 1, "e"}, {6, 1, ""},
                          {0, 2, "ab"}, {-3, 1, "a"},     {2, 0, ""},  {2, -1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Copy("abcde", c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
}

TEST(SysUtils, StringReplace) {
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Path&&Path", "&&", "IT", rfReplaceAll), "PathITPath");
    // With rfIgnoreCase the accented letters fold too, so both halves match and each becomes "!".
    EXPECT_EQ(StringReplace("x\xE0X\xC0", "X\xC0", "!", rfReplaceAll | rfIgnoreCase), "!!");
    EXPECT_EQ(StringReplace("aaa", "aa", "a", rfReplaceAll), "aa") << "replaced text is not searched again";
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(SysUtils, MulDivRoundsHalvesAwayFromZeroWithoutOverflow) {
    struct Case {
        int A, B, C, Expected;
    };
    // 5/2 = 2.5 goes to 3 and -2.5 to -3, while 21/4 = 5.25 goes to 5. A zero divisor answers -1.
    // The product 100000 * 100000 is 10000000000, too large for 32 bits, so it has to be formed in
    // a wider type before dividing.
    const Case cases[] = {{5, 1, 2, 3},
                          {-5, 1, 2, -3},
                          {5, -1, 2, -3},
                          {-5, -1, -2, -3},
                          {7, 3, 4, 5},
                          {255, 14, 15, 238},
                          {0, 9, 7, 0},
                          {4, 4, 0, -1},
                          {100000, 100000, 1000, 10000000},
                          {INT32_MAX, 2, 2, INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
}
