// The memory protocol end to end against its simulated instrument.
#include "programming/AbortWhen.h"
#include "programming/EngineRig.h"
#include "sim/MemoryInstrument.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class MemoryProtocolTest : public ::testing::Test {
protected:
    // Call this before Rig.Run, which talks to the instrument the rig serves. The rig receives the
    // device as a unique_ptr and so owns it; Instrument is a borrowed pointer that follows the
    // latest call.
    kvsim::MemoryInstrument& Start(kvsim::MemoryOptions options = {}) {
        Instrument = &Rig.Serve(std::make_unique<kvsim::MemoryInstrument>(options));
        return *Instrument;
    }
    EngineRig Rig;
    kvsim::MemoryInstrument* Instrument = nullptr;
};

TEST_F(MemoryProtocolTest, TheImageArrivesBlockByBlockAfterTheGreeting) {
    auto& device = Start({.Noise = "\x15zz"});
    Rig.UseFirmware({{"vuxlEMA-640", SeededBytes(1024, 7)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_EQ(Rig.Host.PromptPages, std::vector<int>{1});
    EXPECT_TRUE(device.ProgrammingTextSeen());
    EXPECT_TRUE(device.Ended());
    // The section fills two blocks of 512 exactly, yet a third goes out: 1024 / 512 + 1 = 3. The
    // comparison below therefore stops at byte 1024, where the section ends, and leaves open what
    // fills the last block.
    const Bytes flash = device.Flash();
    EXPECT_EQ(flash.size(), 3u * 512) << "a section of 1024 bytes goes out as 3 blocks";
    EXPECT_TRUE(Slice(flash, 0, 1024) == Rig.SectionData(0));
    EXPECT_EQ(Rig.Host.Progress.back(), 100);
    EXPECT_TRUE(device.Errors().empty());
}

struct StartCase {
    const char* Name;
    kvsim::MemoryOptions Options;
    bool Succeeds;
    std::vector<std::uint8_t> Messages;
    // Kept apart from Succeeds, so that a run claiming success over an empty flash fails the test.
    bool Written;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.Name;
}

class MemoryStartTest : public MemoryProtocolTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MemoryStartTest, GreetingAndStartAnswerDecideTheRun) {
    auto& device = Start(GetParam().Options);
    Rig.UseFirmware({{"vuxlEMA-590", SeededBytes(700, 3)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_EQ(outcome.Succeeded, GetParam().Succeeds);
    EXPECT_EQ(outcome.Messages, GetParam().Messages);
    EXPECT_EQ(!device.Flash().empty(), GetParam().Written);
}

// The start answer is cut into pieces because a hex escape takes in the hex digits that follow it:
// \x0690 or \x03abc would be read as one escape. Its length of 12 is 1 + 2 + 1 + 4 + 1 + 3
// characters. An unfamiliar greeting costs message 5 but the image is still written, whereas a
// wrong start answer gives message 11 and leaves the flash empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryStartTest,
    ::testing::Values(
        // Another firmware text: the device is not switched, programming still goes on.
        StartCase{"UnknownGreeting", {.GreetingText = "900>SOMETHING ELSE HERE<"}, true, {5}, true},
        // A device that does not start programming must not end in success with nothing written.
        StartCase{"WrongStartAnswer",
                  {.StartAnswer = std::string("\x06"
                                              "90\x03"
                                              "999X\x03"
                                              "abc",
                                              12)},
                  false,
                  {11},
                  false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MemoryProtocolTest, DualDeviceAnsweringTwoBytesTakesTheMemoryProtocolWithoutAGreeting) {
    auto& device = Start({.Dual = true});
    // The sections differ in length and content; the flash has to begin with the 600 bytes of the
    // first.
    Rig.UseFirmware({{"vuxlEMA--590", SeededBytes(600, 9)}, {"second", SeededBytes(100, 1)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(device.ProgrammingTextSeen());
    EXPECT_TRUE(Slice(device.Flash(), 0, 600) == Rig.SectionData(0));
}

TEST_F(MemoryProtocolTest, LeavingThePromptWithoutTheGreetingEndsTheRun) {
    for (const auto& [result, messages] :
         {std::pair{dpAbort, std::vector<std::uint8_t>{}}, std::pair{dpOk, std::vector<std::uint8_t>{13}}}) {
        // Both rounds share one host, so the messages of the first are dropped before the second
        // is judged.
        Rig.Host.Messages.clear();
        // With the greeting held back for 60 seconds, the prompt is answered first, at its
        // twentieth poll.
        Start({.GreetingDelayMs = 60000});
        Rig.UseFirmware({{"vuxlEMA-640", SeededBytes(600, 9)}});
        int polls = 0;
        // The init capture makes a plain copy of the structured binding, which C++17 does not let
        // a lambda capture by name. The counter is held by reference and belongs to this round, so
        // the handler has to be set anew before the next run.
        Rig.Host.OnPromptPoll = [&, result = result] {
            if (++polls == 20)
                Rig.Host.PromptResult = result;
        };
        const RunOutcome outcome =
            Rig.Run([](ProgrammingProcedure& p) { return p.WriteMemoryImage(true, false); });
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, messages) << "Abort says nothing; another button: no data received";
        EXPECT_FALSE(Rig.Host.PromptOpen);
    }
}

// A device that takes its time over each block, within the two seconds a block may take.
TEST_F(MemoryProtocolTest, ASlowBlockAnswerIsAwaited) {
    auto& device = Start();
    // 1500 ms stays half a second below the limit, so a time-out cut to a second, say, would show
    // up here as a failed run.
    device.SetFaults(kvsim::ReplyFaultPlan{.SlowMs = 1500});
    Rig.UseFirmware({{"vuxlEMA-640", SeededBytes(100, 4)}});
    const RunOutcome outcome = Rig.Run();
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(Slice(device.Flash(), 0, 100) == Rig.SectionData(0));
    EXPECT_TRUE(device.Ended());
}

// The blocks carry no number: an answer the line's adapter repeats is one more than the blocks sent, and
// counted for the next block it would pass that block for written when the device refused it.
TEST_F(MemoryProtocolTest, AnAnswerTheLineRepeatsEndsTheRunAsNotProgrammed) {
    // In the first case answer 1 comes twice and block 2 is refused: the surplus copy stands where
    // the answer to block 2 is expected. The 2048 bytes make 2048 / 512 + 1 = 5 blocks, which
    // counted from 0 gives number 4 as the last.
    const struct {
        const char* Name;
        std::set<int> Repeated, Refused;
    } Cases[] = {
        {"the next block refused", {1}, {2}},
        {"the last block refused", {3}, {4}},
        {"alone", {2}, {}},
        {"the last answer", {4}, {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        // A rig for each case keeps faults and recorded messages from reaching the next one.
        EngineRig rig;
        auto& device = rig.Serve(std::make_unique<kvsim::MemoryInstrument>());
        kvsim::InstrumentFaults faults;
        faults.RepeatedFrames = c.Repeated;
        faults.NakFrames = c.Refused;
        device.SetFaults(faults);
        rig.UseFirmware({{"vuxlEMA-640", SeededBytes(2048, 8)}});
        const RunOutcome outcome = rig.Run();
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{12});
        EXPECT_FALSE(device.Ended()) << "the device is not told that the image is whole";
    }
}

// Abort once the last block is answered: the device holds the whole image and is told so.
TEST_F(MemoryProtocolTest, AnAbortAfterTheLastBlockStillEndsTheImage) {
    auto& device = Start();
    Rig.UseFirmware({{"vuxlEMA-640", SeededBytes(1024, 5)}});
    // The emptiness test has to come first, since back() on an empty vector is undefined.
    AbortWhen person(Rig.Host,
                     [this] { return !Rig.Host.Progress.empty() && Rig.Host.Progress.back() >= 100; });
    const RunOutcome outcome = Rig.Run();
    // Without a press the checks below would pass for an ordinary run and prove nothing, so the
    // test stops here.
    ASSERT_GE(person.PressedAt(), 0);
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(device.Ended());
    EXPECT_TRUE(Slice(device.Flash(), 0, 1024) == Rig.SectionData(0));
}

} // namespace
} // namespace kvtest
