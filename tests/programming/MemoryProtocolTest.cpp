// The memory protocol end to end against its simulated instrument.
#include "programming/InstrumentFixture.h"
#include "sim/MemoryInstrument.h"

namespace kvtest {
namespace {

class MemoryProtocolTest : public InstrumentFixture {
protected:
    void Start(kvsim::MemoryOptions options = {}) {
        Instrument = std::make_unique<kvsim::MemoryInstrument>(Device, options);
        OpenPort();
    }
    std::unique_ptr<kvsim::MemoryInstrument> Instrument;
};

TEST_F(MemoryProtocolTest, TheImageArrivesBlockByBlockAfterTheGreeting) {
    const Bytes data = SeededBytes(1024, 7);
    UseFirmware({{"vuxlEMA-640", data}});
    Start({.Noise = "\x15zz"});
    Run();
    EXPECT_TRUE(Procedure.Succeeded);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_EQ(Host.PromptPages, std::vector<int>{1});
    EXPECT_TRUE(Instrument->ProgrammingTextSeen());
    EXPECT_TRUE(Instrument->Ended());
    const Bytes flash = Instrument->Flash();
    EXPECT_EQ(flash.size(), 3u * 512) << "a section of 1024 bytes goes out as 3 blocks";
    EXPECT_EQ(Slice(flash, 0, data.size()), data);
    EXPECT_EQ(Host.Progress.back(), 100);
    EXPECT_TRUE(Instrument->Violations().empty());
}

struct StartCase {
    const char* Name;
    kvsim::MemoryOptions Options;
    bool Succeeds;
    std::vector<std::uint8_t> Messages;
    bool Written;
};

class MemoryStartTest : public MemoryProtocolTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MemoryStartTest, GreetingAndStartAnswerDecideTheRun) {
    const Bytes data = SeededBytes(700, 3);
    UseFirmware({{"vuxlEMA-590", data}});
    Start(GetParam().Options);
    Run();
    EXPECT_EQ(Procedure.Succeeded, GetParam().Succeeds);
    EXPECT_EQ(Host.Messages, GetParam().Messages);
    EXPECT_EQ(!Instrument->Flash().empty(), GetParam().Written);
}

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
    const Bytes data = SeededBytes(600, 9);
    UseFirmware({{"vuxlEMA--590", data}, {"second", SeededBytes(100, 1)}});
    Start({.Dual = true});
    Run();
    EXPECT_TRUE(Procedure.Succeeded);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_TRUE(Instrument->ProgrammingTextSeen());
    EXPECT_EQ(Slice(Instrument->Flash(), 0, data.size()), data);
}

TEST_F(MemoryProtocolTest, TheOperatorLeavingThePromptEndsTheRun) {
    UseFirmware({{"vuxlEMA-640", SeededBytes(600, 9)}});
    Start({.GreetingDelayMs = 60000});
    int polls = 0;
    Host.OnPromptPoll = [&] {
        if (++polls == 20)
            Host.PromptResult = polls % 2 ? dpAbort : dpOk;
    };
    Run();
    EXPECT_FALSE(Procedure.Succeeded);
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{13}) << "left with another button: no data received";
    EXPECT_FALSE(Host.PromptOpen);
}

} // namespace
} // namespace kvtest
