// Received bytes as the kernel marks them on a real serial line.
#include "platform/SerialMarkDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In is what the line delivers, Out the data that must remain, and Breaks and Errors the counts
// summed over all Decode calls of one pass.
struct MarkCase {
    const char* Name;
    std::string In;
    bool Replace;
    std::string Out;
    std::size_t Breaks, Errors;
};

// Inputs holding zero bytes give their length, since a plain C string would end at the first zero.
// The literals are split after \xFF because a following "b" would be read as another hex digit of
// the escape.
const MarkCase MarkCases[] = {
    {"PlainData", "abc", false, "abc", 0, 0},
    {"DoubledFFIsOneDataByte",
     std::string("a\xFF\xFF"
                 "b",
                 4),
     false,
     "a\xFF"
     "b",
     0, 0},
    {"Break",
     std::string("a\xFF\x00\x00"
                 "b",
                 5),
     false, "ab", 1, 0},
    {"ErrorByteKept",
     std::string("\xFF\x00"
                 "x",
                 3),
     false, "x", 0, 1},
    {"ErrorByteReplaced",
     std::string("\xFF\x00"
                 "x"
                 "y",
                 4),
     true, "?y", 0, 1},
    {"BreaksAndErrorsCount",
     std::string("\xFF\x00\x00\xFF\x00\x00\xFF\x00"
                 "z",
                 9),
     false, "z", 2, 1},
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.Name;
}

class SerialMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(SerialMarks, DecodeWholeAndByteByByte) {
    const auto& c = GetParam();
    // The second pass cuts every mark apart, so the decoder must carry a half-read mark from call
    // to call: "Break" then takes five calls, and its one break still counts once.
    for (const std::size_t piece : {c.In.size(), std::size_t(1)}) {
        // A fresh decoder for each piece size keeps the state of one pass out of the next.
        SerialMarkDecoder decoder;
        std::vector<std::uint8_t> out;
        SerialMarkDecoder::Result total;
        for (std::size_t i = 0; i < c.In.size(); i += piece) {
            const auto n = std::min(piece, c.In.size() - i);
            const auto r = decoder.Decode(reinterpret_cast<const std::uint8_t*>(c.In.data() + i), n, out,
                                          c.Replace, '?');
            total.Breaks += r.Breaks;
            total.Errors += r.Errors;
        }
        EXPECT_EQ(std::string(out.begin(), out.end()), c.Out) << "pieces of " << piece;
        EXPECT_EQ(total.Breaks, c.Breaks);
        EXPECT_EQ(total.Errors, c.Errors);
    }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Marks, SerialMarks, testing::ValuesIn(MarkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SerialMarks, ResetForgetsAHalfMark) {
    SerialMarkDecoder decoder;
    std::vector<std::uint8_t> out;
    const std::uint8_t mark = 0xFF;
    decoder.Decode(&mark, 1, out, false, 0);
    decoder.Reset();
    const std::uint8_t data[] = {0xFF, 0xFF};
    decoder.Decode(data, 2, out, false, 0);
    EXPECT_EQ(out, std::vector<std::uint8_t>{0xFF});
}

} // namespace
