/*
 * Checks conversion between code page bytes and UTF-8 file text both ways, and upper-casing; a
 * refused text stays distinct from a "?" result.
 */
#include "platform/SettingsText.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsText, EveryByteRoundTripsThroughTheFileText) {
    std::string all;
    // Starts at zero, so a conversion that stopped at a NUL would fail.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const auto utf8 = FileTextFromAnsi(all);
    EXPECT_EQ(AnsiFromFileText(utf8), all);
}

TEST(SettingsText, CodePageCharactersMapToTheirUnicode) {
    EXPECT_EQ(FileTextFromAnsi("\x80"), "\u20AC");
    EXPECT_EQ(FileTextFromAnsi("\x9F"), "\u0178");
    EXPECT_EQ(FileTextFromAnsi("\xE8"), "\u00E8");
    EXPECT_EQ(AnsiFromFileText("\u2122"), "\x99");
    // Well-formed characters the code page lacks become one "?" each, not a refusal.
    EXPECT_EQ(AnsiFromFileText("\u4E2D"), "?");
    EXPECT_EQ(AnsiFromFileText("\U0001F600"), "?");
}

TEST(SettingsText, MalformedUtf8IsRefused) {
    // Also covers a surrogate (ED A0 80) and U+110000, just past Unicode's end (F4 90 80 80).
    const char* cases[] = {
        "\xFF",         "\xC3",         "\xC3(",
        "\xC0\xAF", // overlong "/"
        "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\x80",
    };
    for (const char* text : cases)
        EXPECT_FALSE(AnsiFromFileText(text)) << testing::PrintToString(std::string(text));
}

TEST(SettingsText, UpperCaseFollowsTheCodePage) {
    EXPECT_EQ(AnsiUpperCase("Software\\tavrosyn"), "SOFTWARE\\TAVROSYN");
    // No fixed offset works: E8 drops by 0x20, 9A by 0x10, FF becomes 9F, and the division sign F7
    // stays.
    EXPECT_EQ(AnsiUpperCase("\xE8\xF7\xFF\x9A\x9C\x9E"), "\xC8\xF7\x9F\x8A\x8C\x8E");
    EXPECT_EQ(AnsiUpperCase("\xDF"), "\xDF");
}
