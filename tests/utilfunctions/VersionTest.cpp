/*
 * Checks how version numbers are formatted, how operating system releases map to class numbers,
 * how versions are read from executables and firmware files, and how a byte table is dumped as C
 * source. Tables of input and expected result drive the first two, while the file tests write
 * small files to a temporary directory and read them back.
 */
#include "utilfunctions/Version.h"
#include "utilfunctions/TableDump.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

TEST(Version, FormatsMajorAndMinor) {
    // The minor part is padded with zeros to three digits, and a longer one stays whole. A missing
    // or non-numeric part gives an empty string.
    const std::pair<const char*, const char*> Cases[] = {
        {"5.470.1705.351", "5.470"},
        {"5.47.0.0", "5.047"},
        {"2.61.510.50", "2.061"},
        {"1.7.0.0", "1.007"},
        {"1.1234.0.0", "1.1234"},
        {"3.5", "3.005"},
        {"7", ""},
        {"1.x.0.0", ""},
        {"", ""},
        {".5.0.0", ""},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(FormatFileVersion(In), Out) << In;
}

TEST(Version, OSVersionClasses) {
    using namespace platform;
    // Class 0 means no match. Windows 9x minors go by range, so 10 and 89 share class 3, while NT
    // 3 and 5 need an exact minor.
    const std::pair<TOSVersion, int> Cases[] = {
        {{osWindows9x, 4, 0}, 1},  {{osWindows9x, 4, 9}, 1},  {{osWindows9x, 4, 10}, 3},
        {{osWindows9x, 4, 89}, 3}, {{osWindows9x, 4, 90}, 5}, {{osWindows9x, 4, 91}, 0},
        {{osWindowsNT, 3, 1}, 6},  {{osWindowsNT, 3, 5}, 7},  {{osWindowsNT, 3, 51}, 8},
        {{osWindowsNT, 3, 2}, 0},  {{osWindowsNT, 4, 7}, 9},  {{osWindowsNT, 5, 0}, 10},
        {{osWindowsNT, 5, 1}, 11}, {{osWindowsNT, 5, 2}, 0},  {{osWindowsNT, 6, 1}, 0},
        {{osWin32s, 3, 1}, 0},
    };
    for (const auto& [In, Class] : Cases)
        EXPECT_EQ(OSVersionClass(In), Class) << In.Platform << " " << In.Major << "." << In.Minor;
    // The NT family, and none of the old releases that installer steps single out.
    EXPECT_EQ(OSVersion().Platform, osWindowsNT);
    EXPECT_EQ(GetOSVersionClass(), 0);
}

TEST(Version, OnlyTheProgramItselfHasOne) {
    EXPECT_FALSE(GetExeVersion().empty());
    char Self[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", Self, sizeof Self - 1), 0);
    EXPECT_EQ(GetFileVersionString(Self), GetExeVersion());
    EXPECT_EQ(GetFileVersionString("/bin/sh"), "");
    EXPECT_EQ(GetFileVersionString("/no/such/file"), "");
}

TEST(Version, ReadsTheFirmwareVersion) {
    kvtest::TempDir Dir;
    // The version starts after 6 + 11 = 17 bytes, and the "X" shows that reading stops after six
    // characters.
    std::ofstream(Dir.Path("fw_IT.pro"), std::ios::binary) << "BB9400" << std::string(11, '\0') << "05.460"
                                                           << "X";
    std::ofstream(Dir.Path("short_IT.pro"), std::ios::binary) << "BB9400";
    // The two 0xA3 bytes give way to the language code, so this opens fw_IT.pro.
    EXPECT_EQ(ReadProFileVersion(Dir.Root() + "/fw_\xA3\xA3.pro", "", "IT"), "05.460");
    EXPECT_EQ(ReadProFileVersion(Dir.Root() + "/fw_\xA3\xA3.pro", "", "FR"), "");
    EXPECT_EQ(ReadProFileVersion(Dir.Root() + "/short_\xA3\xA3.pro", "", "IT"), "");
}

TEST(TableDump, WritesSixteenRowsOfEntries) {
    kvtest::TempDir Dir;
    uint8_t Table[256];
    // Entries 0, 5 and 255 end up zero. Only the first prints as 0x00; the later zeros print as a
    // quoted blank.
    for (int i = 0; i < 256; ++i)
        Table[i] = static_cast<uint8_t>(i == 5 ? 0 : 255 - i);
    Table[0] = 0;
    const std::string Path = Dir.Path("t.c");
    ASSERT_TRUE(DumpTableAsC(Path, "Tab", false, Table));
    // Passing true appends, so the second table follows the first in the same file.
    ASSERT_TRUE(DumpTableAsC(Path, "Tab2", true, Table));
    EXPECT_FALSE(DumpTableAsC(Dir.Path("no/dir/t.c"), "T", false, Table));
    std::ifstream In(Path, std::ios::binary);
    const std::string Text((std::istreambuf_iterator<char>(In)), {});
    const std::string First =
        "static const unsigned char Tab[256] =\r\n{\r\n"
        "    0x00, 0xFE, 0xFD, 0xFC, 0xFB,  ' ', 0xF9, 0xF8, 0xF7, 0xF6, 0xF5, 0xF4, 0xF3, "
        "0xF2, 0xF1, 0xF0, \r\n";
    EXPECT_EQ(Text.substr(0, First.size()), First);
    // Row 7 ends at index 127 with 255 - 127 = 0x80, and a line of column numbers follows it.
    EXPECT_NE(Text.find("0x81, 0x80, \r\n//   0     1"), std::string::npos);
    EXPECT_NE(Text.find("0x71, 0x70,  // 8\r\n"), std::string::npos);
    EXPECT_NE(Text.find("0x01,  ' '   // F\r\n};\r\n\r\nstatic const unsigned char Tab2"), std::string::npos);
    char Hex[3];
    ByteToHex(0xA7, Hex);
    EXPECT_STREQ(Hex, "A7");
}

} // namespace
