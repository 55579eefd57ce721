#include "rtl/FormatFloat.h"

#include <gtest/gtest.h>

TEST(FormatFloat, Pictures) {
    struct Case {
        const char* Format;
        double Value;
        const char* Expected;
    };
    const Case cases[] = {
        {"##0", 42.46, "42"},
        {"##0", 42.5, "43"}, // halves away from zero
        {"##0", -42.5, "-43"},
        {"##0", 0, "0"},
        {"##0", 1234.4, "1234"}, // extra integer digits are never cut
        {"##0.0", 7, "7.0"},
        {"##0.0", 0.04, "0.0"},
        {"##0.0", -0.04, "0.0"}, // no sign on a value that rounds to zero
        {"##0.#", 2.25, "2.3"},
        {"##0.#", 2, "2"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"0.000", 1.0005, "1.000"}, // 1.0005 is stored just below the half
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0e-0", 0.00123, "1.2e-3"},
        {"0.0E+00", 9.96, "1.0E+01"}, // rounding carries into the exponent
        {"0.0E-00", 5, "5.0E00"},
        {"##0 \"km\"", 12, "12 km"},
        {"#0%", 42, "42%"},
        {"##0.0;(##0.0)", -3.14, "(3.1)"},
        {"##0;-##0;zero", 0, "zero"},
        {"##0;;", -5, "-5"}, // an empty section falls back on the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Expected) << c.Format << " " << c.Value;
}
