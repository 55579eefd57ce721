/*
 * Checks Format by comparing whole strings: width, precision and alignment, arguments picked by
 * index, and the EConvertError raised when format and arguments do not fit.
 */
#include "rtl/Format.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Format, Conversions) {
    EXPECT_EQ(Format("COM%d", 3), "COM3");
    EXPECT_EQ(Format("Downloading Kernel (%d bytes)", 12345), "Downloading Kernel (12345 bytes)");
    // Precision on an integer is a least number of digits, filled with zeros; the sign is not
    // counted, so -5 gives -05.
    EXPECT_EQ(Format("%.2d", 5), "05");
    EXPECT_EQ(Format("%.2d", -5), "-05");
    EXPECT_EQ(Format("%3.3d", 7), "007");
    EXPECT_EQ(Format("%8d|", 42), "      42|");
    EXPECT_EQ(Format("%-5d|", 42), "42   |");
    EXPECT_EQ(Format("%d", INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(Format("%.2x", 0x0A), "0A");
    // The argument's type sets the length of a negative hex number: 32 bits give eight digits, 64
    // bits sixteen.
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%x", INT64_C(-1)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("%4.2f", 1.05), "1.05");
    EXPECT_EQ(Format("%f", 2.0), "2.00");
    // -0.25 is an exact tie and ends as -0.2, not rounded away from zero.
    EXPECT_EQ(Format("%6.1f|", -0.25), "  -0.2|");
    EXPECT_EQ(Format("%.0f", 1e20), "100000000000000000000");
    EXPECT_EQ(Format("%-24s|", "Name"), "Name                    |");
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    EXPECT_EQ(Format("%s on %s", std::string("a"), 'b'), "a on b");
    EXPECT_EQ(Format("100%%"), "100%");
}

TEST(Format, IndexedArguments) {
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b") << "after an index the count goes on from it";
    EXPECT_EQ(Format("Windows %s %d.%.2d.%.3d %s", "NT", 5, 1, 2600, "SP3"), "Windows NT 5.01.2600 SP3");
}

TEST(Format, MismatchedOrMissingArgumentsRaiseConvertError) {
    const char* message = "invalid or incompatible with argument";
    // Run with a single text argument: %d meets the wrong type, "%s %s" lacks a second one, %5
    // ends before its letter, %2:d points past the end.
    for (const char* fmt : {"%d", "%s %s", "%5", "%.d", "%q", "%2:d"}) {
        try {
            Format(fmt, "text");
            ADD_FAILURE() << "no exception for " << fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("Format '") + fmt + "' " + message);
        }
    }
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%f", 1), EConvertError) << "an integer is no floating-point argument";
}
