/*
 * Checks ScrambleText and UnscrambleText against fixed pairs, then with generated texts of many
 * lengths, and pins down the one byte value that does not survive the round trip.
 */
#include "utilfunctions/Scramble.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Vector {
    const char* Name;
    AnsiString Plain;
    AnsiString Scrambled;
    // GoogleTest finds this by argument lookup and prints the name for a parameter.
    friend void PrintTo(const Vector& C, std::ostream* Out) { *Out << C.Name; }
};

class ScrambleVectors : public testing::TestWithParam<Vector> {};

TEST_P(ScrambleVectors, ScramblesAndRestores) {
    const Vector& V = GetParam();
    EXPECT_EQ(ScrambleText(V.Plain), V.Scrambled);
    EXPECT_EQ(UnscrambleText(V.Scrambled), V.Plain);
}

// The bytes come out inverted, 'A' from 0x41 to 0xBE, but 0xFF would become zero and stays 0xFF.
// The names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Known, ScrambleVectors,
                         testing::Values(Vector{"Empty", "", ""}, Vector{"OneByte", "A", "\xBE"},
                                         Vector{"OneByteFF", "\xFF", "\xFF"},
                                         Vector{"TwoBytesWithFF", AnsiString("A\xFF"), "\xFF\xBE"},
                                         Vector{"ThreeBytes", "abc", "\x9C\x9E\x9D"}),
                         [](const auto& Info) { return Info.param.Name; });

TEST(Scramble, RoundTripsEveryLengthOfNonZeroBytes) {
    for (size_t Length = 0; Length <= 600; ++Length) {
        AnsiString Text(Length, '\0');
        // Gives bytes from 1 to 255: at i = 0, length 254 gives 255 and length 255 gives 1. Zero
        // is left out, as it would come back as 0xFF.
        for (size_t i = 0; i < Length; ++i)
            Text[i] = static_cast<char>(1 + (i * 7 + Length) % 255);
        const AnsiString Scrambled = ScrambleText(Text);
        ASSERT_EQ(Scrambled.size(), Length);
        ASSERT_EQ(Scrambled.find('\0'), AnsiString::npos) << Length;
        ASSERT_EQ(UnscrambleText(Scrambled), Text) << Length;
    }
}

TEST(Scramble, ZeroByteComesBackAsFF) {
    EXPECT_EQ(ScrambleText(AnsiString(1, '\0')), "\xFF");
    // The count of 3 carries the text past its zero byte. The expected literal is split because
    // \xFF would otherwise take the c as another hex digit.
    EXPECT_EQ(UnscrambleText(ScrambleText(AnsiString("a\0c", 3))), AnsiString("a\xFF"
                                                                              "c"));
}

TEST(Scramble, LeavesItsArgumentAlone) {
    const AnsiString Text = "KESTROVAN";
    (void)ScrambleText(Text);
    EXPECT_EQ(Text, "KESTROVAN");
}

} // namespace
