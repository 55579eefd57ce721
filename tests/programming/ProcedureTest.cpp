// The procedure object: pattern search, reporting, which instructions and routine a device code gets, and
// waits that last their own time wherever the clock stands.
#include "ComFunWin/SerialPort.h"
#include "platform/Clock.h"
#include "programming/EngineRig.h"
#include "programming/FirmwareFixture.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "support/TempDir.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvtest {
namespace {

// Data and pattern are passed with explicit lengths, so the search cannot lean on a terminating
// zero.
struct PatternCase {
    const char* Name;
    std::string Data;
    std::string Pattern;
    bool Forward;
    int Expected; // offset, -1 none
};

void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.Name;
}

class FindPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FindPatternTest, FindsTheRightOccurrence) {
    const PatternCase& c = GetParam();
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.Data.data());
    const std::uint8_t* found =
        ProgrammingProcedure::FindPattern(data, int(c.Data.size()), c.Forward, int(c.Pattern.size()),
                                          reinterpret_cast<const std::uint8_t*>(c.Pattern.data()));
    // The search answers with a pointer into the data or null; turning it into an offset lets one
    // number state both outcomes.
    EXPECT_EQ(found ? int(found - data) : -1, c.Expected);
}

// In AABAB the first A is followed by another A, so the match is at 1; a search that dropped both
// characters after the failed attempt would report 3. The doubled \x17 is the same trap with a
// field separator. An empty pattern counts as not found, not as a match at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindPatternTest,
    ::testing::Values(PatternCase{"AtStart", "ABxxAB", "AB", true, 0},
                      PatternCase{"AtEnd", "xxxAB", "AB", true, 3},
                      PatternCase{"Missing", "xxxA", "AB", true, -1},
                      // A separator right before a field that starts with the same separator.
                      PatternCase{"BehindItsOwnFirstByte", "\x17\x17NumSer", "\x17NumSer", true, 1},
                      PatternCase{"AfterPartialMatch", "AABAB", "AB", true, 1},
                      PatternCase{"LongerThanData", "AB", "ABC", true, -1},
                      PatternCase{"EmptyPattern", "AB", "", true, -1},
                      PatternCase{"BackwardFindsTheLast", "ABxAB", "AB", false, 3},
                      PatternCase{"BackwardAtTheVeryStart", "ABxx", "AB", false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

class ProcedureTest : public ::testing::Test {
protected:
    // Writes a firmware file with a single section of 100 bytes. The section's name is the device
    // code, which decides the instructions and the prompts a run goes through.
    void UseFirmware(const std::string& code, const std::string& version = "01.000") {
        const std::string path = Folder.Path("fw.pro");
        WriteFile(path, FirmwareBytes({{code, SeededBytes(100, 1), version}}));
        Host.LoadFirmware(path);
    }
    TempDir Folder;
    TestHost Host;
    // Members are built in this order and destroyed in reverse: the host exists before it is
    // installed, and the procedure is built after that and gone before the host is uninstalled.
    // Moving a line changes this.
    ScopedHost Installed{Host};
    ProgrammingProcedure Procedure{true};
};

TEST_F(ProcedureTest, RepeatedProgressReachesTheBarOnce) {
    Procedure.SetProgress(10);
    Procedure.SetProgress(10);
    Procedure.SetProgress(0); // the procedure starts at 0, so only a change reaches the bar
    Procedure.SetProgress(0);
    // Four calls leave two records: 10 differs from the initial 0, the second 10 is dropped, 0
    // differs from 10, and the second 0 is dropped.
    EXPECT_EQ(Host.Progress, (std::vector<double>{10, 0}));
}

// Each setter has to keep the code in the procedure and pass it to the host. The two values
// differ, so a mix-up between status and message would show.
TEST_F(ProcedureTest, SettersRecordWhatTheyShow) {
    Procedure.SetStatusCode(7);
    Procedure.SetMessageCode(15);
    EXPECT_EQ(Procedure.StatusCode, 7);
    EXPECT_EQ(Procedure.MessageCode, 15);
    EXPECT_EQ(Host.Statuses, std::vector<std::uint8_t>{7});
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{15});
}

TEST_F(ProcedureTest, ACodeWithoutARowEndsSilently) {
    // Written in lower case, the code matches no row, and the run ends with neither instructions
    // nor a message; Succeeded is what tells the caller.
    UseFirmware("vuxlema-560"); // case counts
    Procedure.Execute();
    EXPECT_FALSE(Procedure.Succeeded);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_TRUE(Host.InstructionsShown.empty());
}

// Each row's instruction set, by its pictures; the operator cancels, so no routine runs and nothing is sent.
struct InstructionCase {
    const char* Code;
    std::vector<int> Pictures;
};

void PrintTo(const InstructionCase& c, std::ostream* out) {
    *out << c.Code;
}

class InstructionRowTest : public ProcedureTest, public ::testing::WithParamInterface<InstructionCase> {};

TEST_P(InstructionRowTest, CancelEndsTheRunBeforeAnyByteIsSent) {
    UseFirmware(GetParam().Code);
    // Stands for the operator's cancel: the instructions are shown once and the run ends without a
    // message.
    Host.InstructionsOk = false;
    Procedure.Execute();
    ASSERT_EQ(Host.InstructionsShown.size(), 1u);
    std::vector<int> pictures;
    for (const TInstructionStep& step : Host.InstructionsShown[0]) {
        pictures.push_back(step.Picture);
        EXPECT_FALSE(step.Text.empty());
    }
    EXPECT_EQ(pictures, GetParam().Pictures);
    EXPECT_FALSE(Procedure.Succeeded);
    EXPECT_TRUE(Host.Messages.empty());
}

// The picture numbers are compared in order, so swapping two steps of a row fails its case as
// surely as a wrong picture does.
INSTANTIATE_TEST_SUITE_P(Rows, InstructionRowTest,
                         ::testing::Values(InstructionCase{"3860", {9, 11, 10, 11}},
                                           InstructionCase{"9700", {9, 12, 10, 14}},
                                           InstructionCase{"WKZ-380", {9, 15, 13, 4}},
                                           InstructionCase{"WKZ-390", {16, 17, 18, 18}},
                                           InstructionCase{"KXW-160", {9, 15, 13, 3}},
                                           InstructionCase{"ZAQ__270", {9, 15, 13, 3}},
                                           InstructionCase{"KXW_160", {9, 15, 13, 3}},
                                           InstructionCase{"vuxlEMA-540", {9, 15, 13, 5}},
                                           InstructionCase{"ZQG-5740/Rx", {9, 12, 10, 14}},
                                           InstructionCase{"ZWJ-650", {9, 13, 6}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // other characters become underscores. KXW-160 and KXW_160 then read
                             // alike, and the index keeps the names unique: KXW_160_4 and
                             // KXW_160_6. The cast is needed because isalnum is undefined for
                             // negative char values.
                             std::string name;
                             for (char c : std::string(info.param.Code))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(ProcedureTest, ConnectionChoiceWithoutConfirmEndsSilently) {
    UseFirmware("3185");
    // The connection question comes before the instructions for this code: left unconfirmed, it
    // ends the run with none shown.
    Host.ConnectionConfirmed = false;
    Procedure.Execute();
    EXPECT_FALSE(Procedure.Succeeded);
    EXPECT_TRUE(Host.InstructionsShown.empty());
    EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(ProcedureTest, AbortOnTheCompactFlashPromptEndsSilently) {
    UseFirmware("Compact-Flash");
    // The abort is given from within the poll, while the prompt is waiting, so the run has to
    // notice it there.
    Host.OnPromptPoll = [this] {
        Host.PromptResult = dpAbort;
    };
    Procedure.Execute();
    EXPECT_EQ(Host.PromptPages, std::vector<int>{6});
    EXPECT_FALSE(Procedure.Succeeded);
    EXPECT_TRUE(Host.Messages.empty());
}

// An unattended run must end: a wait that starts just before the clock's milliseconds pass 2^32 lasts its
// own time, not the 49 days until the 32-bit count comes round again.
TEST(EngineWaits, LastTheirOwnTimeAcrossThe32BitMillisecondWrap) {
    const struct {
        const char* Name;
        std::int64_t Ms;
        std::function<void(ProgrammingProcedure&)> Wait;
    } Cases[] = {
        {"pause after a firmware frame", 500,
         [](ProgrammingProcedure& p) {
             p.SendFirmwareFrame(0x30, 0, 400, nullptr);
         }},
        {"time-out of a kernel answer", 1000,
         [](ProgrammingProcedure& p) {
             // No instrument is served on this rig, so the time-out is what has to end the call.
             TKernelBuffer reply{};
             EXPECT_EQ(p.ReceiveKernelFrame(1, reply, 1000), KernelFailed);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EngineRig rig;
        rig.Host.Comm->Timeouts()->SetReadInterval(-1);
        // The clock is set in microseconds and starts 300 ms before 2^32 ms. A wait of 500 ms thus
        // ends 200 ms past the wrap; cut to 32 bits that end would be 200, far below the current
        // count.
        platform::TestClock clock(((std::int64_t(1) << 32) - 300) * 1000);
        const std::int64_t start = clock.NowMs();
        rig.Run([&](ProgrammingProcedure& procedure) {
            // The port keeps the real clock it opened with; the waits of the run read this one.
            platform::ScopedClock scoped(clock);
            // Time passes only when the wait pumps messages. The lower bound of 1 ms keeps the
            // clock moving when no wait is asked for, and the upper bound of 50 keeps one step
            // well inside the 100 ms of tolerance checked below.
            SetMessagePump([&](std::int64_t maxWaitMs) {
                clock.AdvanceMs(std::clamp<std::int64_t>(maxWaitMs, 1, 50));
                // A wait that misses its end is stopped here, so that the test fails instead of hanging.
                if (clock.NowMs() - start > 60000)
                    rig.Host.AbortRequested = true;
            });
            C.Wait(procedure);
            // The pump holds references to the clock, the rig and the start time of this round, so
            // it has to be removed before they go out of scope.
            SetMessagePump(nullptr);
            return true;
        });
        // The first bound catches a wait cut short by the wrap, the second one that runs on: the
        // 500 ms pause has to end from 500 up to, but not including, 600 ms.
        EXPECT_GE(clock.NowMs() - start, C.Ms);
        EXPECT_LT(clock.NowMs() - start, C.Ms + 100);
    }
}

} // namespace
} // namespace kvtest
