// The kernel command layer and the section writer: frames against canned answers, whole sections against
// the kernel model in each of its types.
#include "programming/EngineRig.h"
#include "sim/KernelFrameModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace kvtest {
namespace {

// Answers every complete command frame with the next canned answer (none when they run out).
class CannedAnswers : public kvsim::DeviceModel {
public:
    // The answers are used up front to back, one per frame, whatever the frame asks.
    explicit CannedAnswers(std::deque<std::string> answers) : FAnswers(std::move(answers)) {}
    std::string Receive(const std::string& bytes) override {
        std::lock_guard lock(FMutex);
        FPending += bytes;
        std::string replies;
        // Six bytes are the frame without its data: five up to and including the length, and one
        // after the data. The loop is needed because one call may bring the end of one frame and
        // the whole of the next.
        while (FPending.size() >= 6) {
            // The length is big-endian in bytes 3 and 4 and counts the data alone: 0x01 0x2C gives
            // 300, so 306 bytes are taken off. The casts to unsigned keep bytes above 0x7F from
            // turning negative.
            const std::size_t length =
                std::size_t(std::uint8_t(FPending[3])) << 8 | std::uint8_t(FPending[4]);
            // An incomplete frame stays in FPending until a later call completes it.
            if (FPending.size() < length + 6)
                break;
            FPending.erase(0, length + 6);
            // Counted even when no answer is left, so the silent case can still show how often the
            // command was sent.
            ++FFrames;
            if (!FAnswers.empty()) {
                replies += FAnswers.front();
                FAnswers.pop_front();
            }
        }
        return replies;
    }
    int Frames() const {
        std::lock_guard lock(FMutex);
        return FFrames;
    }

private:
    // Guards the queue and the counter between the line feeding Receive and the test reading
    // Frames; mutable because Frames is const.
    mutable std::mutex FMutex;
    std::deque<std::string> FAnswers;
    std::string FPending;
    int FFrames = 0;
};

// Builds a reply: two fixed bytes, echo, status, big-endian data length, data, closing zero.
// Answer(18, 0, "YQ") is 02 7F 12 00 00 02 59 51 00; without data the reply is seven bytes.
std::string Answer(std::uint8_t echo, std::uint8_t status, const std::string& data = "") {
    std::string frame{'\x02', '\x7F', char(echo), char(status), char(data.size() >> 8), char(data.size())};
    return frame + data + '\0';
}

struct FrameCase {
    const char* Name;
    std::deque<std::string> Answers;
    std::uint8_t Expected;
    int Frames; // command frames the device heard
};

// gtest finds this overload by the argument's type and prints the case by name rather than as raw
// bytes.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.Name;
}

class KernelCommandTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KernelCommandTest, AnswersAndRetries) {
    const FrameCase& c = GetParam();
    EngineRig rig;
    auto& device = rig.Serve(std::make_unique<CannedAnswers>(c.Answers));
    // An adapter that hands over what it received in chunks: each answer, with whatever follows it, comes
    // at once, so what the reader sees does not depend on when it looks.
    rig.Line().SetPacing(false);
    rig.UseFirmware({{"Compact-Flash", SeededBytes(10, 1)}});
    TKernelBuffer buffer{};
    std::uint8_t result = 0;
    // The routine returns true whatever the command gave, so the command's own result byte is kept
    // outside and judged below.
    rig.Run([&](ProgrammingProcedure& procedure) {
        result = procedure.KernelCommand(18, 0, 300, buffer);
        return true;
    });
    EXPECT_EQ(result, c.Expected);
    EXPECT_EQ(device.Frames(), c.Frames);
    // A failed command is not expected to leave reply data, so the buffer is looked at on success
    // alone.
    if (c.Expected == 0) {
        EXPECT_EQ(buffer[2], 'Y'); // reply data 0 after the length field
    }
}

// A wrong echo or a busy status costs one more frame; 113 comes after three. SixBytesOnly is one
// byte short of the shortest reply, MoreThanTheFrame two bytes longer than its own. Both have a
// single canned answer, so their second and third frames meet silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, KernelCommandTest,
    ::testing::Values(FrameCase{"Done", {Answer(18, 0, "YQ")}, 0, 1},
                      FrameCase{"WrongEchoIsRetried", {Answer(17, 0, "YQ"), Answer(18, 0, "YQ")}, 0, 2},
                      FrameCase{"BusyIsRetried", {Answer(18, 1), Answer(18, 0, "YQ")}, 0, 2},
                      FrameCase{
                          "UnknownStatusThreeTimes", {Answer(18, 7), Answer(18, 7), Answer(18, 7)}, 113, 3},
                      FrameCase{"SixBytesOnly", {std::string("\x02\x7F\x12\x00\x00", 5) + '\0'}, 113, 3},
                      FrameCase{"MoreThanTheFrame", {Answer(18, 0) + "xx"}, 113, 3},
                      FrameCase{"Silence", {}, 113, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// Whole sections: every type's rates, erase, blocks and trailer.
struct SectionCase {
    // Chooses the routine's variant; the connect rate and sync echo below must suit it, as they
    // set up the model on the other end.
    int Type;
    std::uint32_t ConnectBaud;
    bool EchoSync;
    std::size_t Size;
};

void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << "type " << c.Type;
}

class KernelSectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(KernelSectionTest, WritesTheSectionBlockByBlock) {
    const SectionCase& c = GetParam();
    kvsim::KernelFrameConfig config;
    config.ConnectBaud = c.ConnectBaud;
    config.EchoSync = c.EchoSync;
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(config));
    // The second section is there for types 3 and 8, whose last block carries its first 64 bytes.
    rig.UseFirmware({{"JX3500", SeededBytes(c.Size, 4)}, {"next", SeededBytes(100, 5), "01.000", 'A'}});
    // Types 3 and 8 wait under a prompt until the kernel echoes its sync byte.
    rig.Host.OnPromptPoll = [] {
    };
    const RunOutcome outcome = rig.Run(
        [&](ProgrammingProcedure& procedure) { return procedure.ProgramKernelSection(true, 0, c.Type); });
    ASSERT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "") << " messages "
                                   << outcome.Messages.size();
    EXPECT_TRUE(model.Completed());
    // The streamed front() is evaluated only when the check fails, so it is never called on an
    // empty list.
    EXPECT_TRUE(model.Errors().empty()) << model.Errors().front();
    const Bytes flash = model.Flash();
    const Bytes& data = rig.SectionData(0);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
    std::vector<std::uint32_t> expected;
    // The bound is inclusive, so a size that is an exact multiple of 1024 gets one more block:
    // 3000 bytes give 0, 1024 and 2048, and 2048 bytes give the same three. An empty section still
    // gives block 0.
    for (std::uint32_t i = 0; i <= c.Size / 1024; ++i)
        expected.push_back(i * 1024);
    if (c.Type == 3 || c.Type == 8) {
        // This block comes after the data blocks. The next section's 64 bytes sit at its end: 960
        // + 64 = 1024.
        expected.push_back(0x3F9C00);
        const Bytes& next = rig.SectionData(1);
        EXPECT_TRUE(std::equal(next.begin(), next.begin() + 64, flash.begin() + 0x3F9C00 + 960));
    }
    EXPECT_EQ(model.Writes(), expected);
}

// The sizes cover a partly filled last block (3000, 1500, 5000), exact multiples (2048, 1024),
// less than one block (700) and an empty section.
INSTANTIATE_TEST_SUITE_P(
    Types, KernelSectionTest,
    ::testing::Values(SectionCase{1, 9600, false, 3000}, SectionCase{2, 9600, false, 2048},
                      SectionCase{3, 115200, true, 1500}, SectionCase{4, 9600, false, 1024},
                      SectionCase{5, 115200, false, 700}, SectionCase{8, 115200, true, 0},
                      SectionCase{9, 115200, false, 5000}),
    [](const auto& info) { return "Type" + std::to_string(info.param.Type); });

struct CardCase {
    int Type;
    // The prompt page expected for this type while the card is missing.
    int Page;
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << "type " << c.Type;
}

class KernelSectionCardTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(KernelSectionCardTest, WaitsUnderThePromptUntilTheCardIsIn) {
    kvsim::KernelFrameConfig config;
    config.CardAbsentChecks = 2;
    // The model must listen at the rate the type connects with, as in the table above: of these
    // three, only type 9 uses 115200.
    config.ConnectBaud = GetParam().Type == 9 ? 115200 : 9600;
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(config));
    rig.UseFirmware({{"JX3500", SeededBytes(500, 4)}});
    EXPECT_TRUE(rig.Run([&](ProgrammingProcedure& procedure) {
                       return procedure.ProgramKernelSection(true, 0, GetParam().Type);
                   })
                    .Succeeded);
    // Exactly one entry: the page is opened once and stays up through the repeated checks, then is
    // closed when the card is found.
    EXPECT_EQ(rig.Host.PromptPages, std::vector<int>{GetParam().Page});
    EXPECT_FALSE(rig.Host.PromptOpen);
    EXPECT_TRUE(model.Completed());
}

INSTANTIATE_TEST_SUITE_P(Types, KernelSectionCardTest,
                         ::testing::Values(CardCase{1, 7}, CardCase{9, 11}, CardCase{2, 5}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.Type); });

TEST(KernelSection, TheOperatorsAbortOnTheCardPromptEndsSilently) {
    kvsim::KernelFrameConfig config;
    // Far more checks than the three polls below, so the abort and not a found card ends the wait.
    config.CardAbsentChecks = 1000;
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(config));
    rig.UseFirmware({{"JX3500", SeededBytes(500, 4)}});
    int polls = 0;
    rig.Host.OnPromptPoll = [&] {
        if (++polls == 3)
            rig.Host.PromptResult = dpAbort;
    };
    const RunOutcome outcome =
        rig.Run([&](ProgrammingProcedure& procedure) { return procedure.ProgramKernelSection(true, 0, 1); });
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(model.Writes().empty());
}

TEST(KernelSection, AFailedBlockIsMessage12AfterItsRetries) {
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(kvsim::KernelFrameConfig{}));
    // Attempts count from 0: the first block goes in, then the second fails on attempts 1, 2 and
    // 3. That uses up its tries, so the third block is never sent and only address 0 is recorded.
    model.SetFaults(kvsim::FailWriteAt({1, 2, 3}));
    rig.UseFirmware({{"JX3500", SeededBytes(3000, 4)}});
    const RunOutcome outcome =
        rig.Run([&](ProgrammingProcedure& procedure) { return procedure.ProgramKernelSection(true, 0, 2); });
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{12});
    EXPECT_EQ(model.Writes(), std::vector<std::uint32_t>{0});
}

// The CompactFlash row runs the section writer with report off; its failure must still reach the operator.
TEST(KernelSection, TheCompactFlashRowTellsOfASilentFailure) {
    EngineRig rig;
    auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(kvsim::KernelFrameConfig{}));
    // Here the very first block fails all three attempts.
    model.SetFaults(kvsim::FailWriteAt({0, 1, 2}));
    rig.UseFirmware({{"Compact-Flash", SeededBytes(3000, 4)}});
    const RunOutcome outcome = rig.Run();
    EXPECT_FALSE(outcome.Succeeded);
    // The 6 here is the page shown before programming; the 6 below is the failure message. They
    // are separate lists.
    EXPECT_EQ(rig.Host.PromptPages, std::vector<int>{6});
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{6});
}

// Page 6 is shown modally and its Result read afterwards: a page closed with its close box must end the run,
// whatever Result an earlier run left behind.
TEST(KernelSection, TheCompactFlashPageGoesOnOnlyAfterItsOk) {
    const struct {
        const char* Name;
        std::uint8_t Left; // by an earlier run
        // dpWaiting stands for the close box, which presses no button.
        std::uint8_t Pressed;
        bool Programmed;
    } Cases[] = {
        {"Ok after an earlier abort", dpAbort, dpOk, true},
        {"close box after an earlier Ok", dpOk, dpWaiting, false},
        {"close box on the first run", 0, dpWaiting, false},
        {"Abort after an earlier Ok", dpOk, dpAbort, false},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        EngineRig rig;
        auto& model = rig.Serve(std::make_unique<kvsim::KernelFrameModel>(kvsim::KernelFrameConfig{}));
        rig.UseFirmware({{"Compact-Flash", SeededBytes(3000, 4)}});
        // Set before the run to play the leftover. In the row with dpOk left and the close box
        // used, the poll below changes nothing unless Result has been put back to dpWaiting first,
        // so that row fails if the old Ok is still there.
        rig.Host.PromptResult = c.Left;
        // The page's buttons set their Result; its close box turns only a waiting Result into an abort.
        rig.Host.OnPromptPoll = [&host = rig.Host, pressed = c.Pressed] {
            if (pressed != dpWaiting)
                host.PromptResult = pressed;
            else if (host.PromptResult == dpWaiting)
                host.PromptResult = dpAbort;
        };
        const RunOutcome outcome = rig.Run();
        EXPECT_EQ(outcome.Succeeded, c.Programmed);
        EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
        // A run that was not confirmed must not have written a single block.
        EXPECT_EQ(model.Writes().empty(), !c.Programmed);
    }
}

} // namespace
} // namespace kvtest
