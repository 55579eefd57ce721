#include "programming/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, Options) {
    const struct {
        std::vector<AnsiString> Args;
        TCommandLineOptions Want;
    } Cases[] = {
        {{}, {}},
        {{"-COM7", "-PROGRAM", "-CLOSE", "/fw/a.pro"}, {false, "COM7", true, true, "/fw/a.pro"}},
        // Options in any case; file names keep theirs.
        {{"-program", "-Close", "-com5", "-fb57600", "/FW/Mixed.PRO"},
         {true, "COM5", true, true, "/FW/Mixed.PRO"}},
        // The last file name and the last port win; the option after the file still counts.
        {{"a.pro", "-COM1", "b.pro", "-COM300", "-FB57600"}, {true, "COM300", false, false, "b.pro"}},
        // Anything that begins with -COM is a port; other unknown options are file names.
        {{"-COMx", "-PROG"}, {false, "COMX", false, false, "-PROG"}},
        {{"-COM"}, {false, "COM", false, false, ""}},
    };
    for (const auto& c : Cases) {
        const TCommandLineOptions got = ParseCommandLine(c.Args);
        const std::string args = testing::PrintToString(c.Args);
        EXPECT_EQ(got.FixedBaud57600, c.Want.FixedBaud57600) << args;
        EXPECT_EQ(got.PortText, c.Want.PortText) << args;
        EXPECT_EQ(got.AutoProgram, c.Want.AutoProgram) << args;
        EXPECT_EQ(got.CloseAfterRun, c.Want.CloseAfterRun) << args;
        EXPECT_EQ(got.FileName, c.Want.FileName) << args;
    }
}

} // namespace
