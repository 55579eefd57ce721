// The Bluetooth cable path end to end: the procedure drives a real serial port on a pseudo-terminal whose far
// end is the cable's module, which links by radio to the instrument's module and the block-protocol
// instrument behind it. Runs succeed with the file in the instrument's flash, or fail with a message and the
// cable's adapter closed; Abort ends every wait at once.
#include "platform/SerialPorts.h"
#include "programming/AbortWhen.h"
#include "programming/CampaignGroups.h"
#include "programming/EngineRig.h"
#include "programming/MeetPlan.h"
#include "programming/ScaledClock.h"
#include "sim/CableModel.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

namespace kvtest {
namespace {

using kvsim::CableFault;
using kvsim::CableModel;
using kvsim::CableOptions;

constexpr int ClockFactor = 4;
constexpr std::int64_t AbortLatencyMs = 150;
// Only a guard against a hang: how soon the abort ends the run is proved by the waits it still asks for.
constexpr std::int64_t AbortHangGuardMs = 2000;
const std::string InstrumentLine = "V-ZEY (008025318501)";

class CablePath : public GuiTest {
protected:
    CableModel& Serve(CableOptions options, std::uint32_t seed = 41) {
        Rig.UseFirmware({{"3185", ErasedBlocksImage(seed)}});
        Rig.Host.ConnectionSelection = 2;
        return Rig.Serve(std::make_unique<CableModel>(std::move(options)));
    }
    // A cable of that kind with the fault; silent: its module never answers.
    CableModel& ServeFaulty(bool ezurio, CableFault fault, bool silent) {
        CableOptions options;
        options.Ezurio = ezurio;
        options.Fault = fault;
        CableModel& cable = Serve(options);
        kvsim::Faults faults;
        faults.Silent = silent;
        Rig.Device().SetFaults(faults);
        return cable;
    }
    RunOutcome Run() {
        return Rig.Run([this](ProgrammingProcedure& procedure) {
            procedure.Execute();
            AdapterLeft = procedure.Adapter != nullptr;
            return procedure.Succeeded;
        });
    }
    // Nobody holds the cable's port any more: it opens again, exclusively.
    bool PortFree() {
        try {
            Rig.Host.Comm->Open();
            Rig.Host.Comm->Close();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    bool Programmed(const CableModel& cable) const {
        const auto images = cable.Images();
        return images.size() == 1 && images[0] == Rig.SectionData(0);
    }

    ScaledClock Fast{ClockFactor};
    platform::ScopedClock Installed{Fast};
    EngineRig Rig{true};
    bool AdapterLeft = true;
};

class CablePathKinds : public CablePath, public ::testing::WithParamInterface<bool> {};

TEST_P(CablePathKinds, ProgramsTheChosenInstrumentThroughTheLink) {
    // Found in this order: another module, the instrument's, another "V-ZEY"; the first line listed is the
    // second record found.
    CableOptions options;
    options.Ezurio = GetParam();
    options.Others = {{{0x00, 0x07, 0x80, 0x40, 0x00, 0x01}, "NK160"},
                      {{0x00, 0x07, 0x80, 0x40, 0x00, 0x02}, "V-ZEY"}};
    CableModel& cable = Serve(options);
    const AnsiString port = Rig.Host.Comm->Port();

    const RunOutcome outcome = Run();

    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_TRUE(Programmed(cable));
    ASSERT_EQ(Rig.Host.ListsShown.size(), 1u);
    EXPECT_EQ(Rig.Host.ListsShown[0], (std::vector<std::string>{InstrumentLine, "V-ZEY (000780400002)"}));
    EXPECT_EQ(Rig.Host.ListTitles[0], "DEVICE SELECTION");
    EXPECT_EQ(cable.RemoteAddress(), "008025318501");
    EXPECT_EQ(cable.Noise(), 0u) << "bytes sent over the link at another rate than the module's";
    ASSERT_EQ(Rig.Host.InstructionsShown.size(), 1u);
    const auto& steps = Rig.Host.InstructionsShown[0];
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Picture, 19);
    EXPECT_EQ(steps[1].Picture, 20);
    EXPECT_EQ(steps[1].Text, "...connect the Blue Tooth module to port " + port);
    EXPECT_TRUE(Rig.Host.FixedBaud57600);
    EXPECT_EQ(Rig.Host.Comm->BaudRate(), br57600);
    EXPECT_FALSE(AdapterLeft);
    EXPECT_TRUE(PortFree());
    EXPECT_TRUE(cable.Instrument().Errors().empty()) << cable.Instrument().Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Modules, CablePathKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ezurio" : "Free2Move"; });

struct FaultCase {
    std::string Name;
    bool Ezurio;
    CableFault Fault;
    bool Silent;
    std::uint8_t Message;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.Name;
}

class CablePathFaults : public CablePath, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CablePathFaults, EndInAReportedFailureWithTheAdapterClosed) {
    const FaultCase& c = GetParam();
    CableModel& cable = ServeFaulty(c.Ezurio, c.Fault, c.Silent);

    const RunOutcome outcome = Run();

    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{c.Message});
    EXPECT_FALSE(Programmed(cable));
    EXPECT_FALSE(AdapterLeft);
    EXPECT_TRUE(PortFree());
}

INSTANTIATE_TEST_SUITE_P(Cable, CablePathFaults,
                         ::testing::Values(
                             // Scanning finds modules, none of them an instrument's.
                             FaultCase{"NoInstrumentModule", false, CableFault::NoModule, false, 22},
                             // Neither kind of module answers in either round.
                             FaultCase{"SilentModule", false, CableFault::None, true, 19},
                             // Pointing the module at the instrument answers "ERROR 09".
                             FaultCase{"ModuleAnswersError", true, CableFault::ModuleError, false, 23},
                             // No link in the link's time: programming starts and hears nothing.
                             FaultCase{"LinkNeverUp", false, CableFault::NoLink, false, 15},
                             // The link goes down part way through the blocks.
                             FaultCase{"LinkDrops", true, CableFault::LinkDrops, false, 12}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(CablePath, APortTheAdapterCannotOpenIsReported) {
    Serve({});
    // The cable is pulled while the operator reads the instructions: its port name leads nowhere.
    Rig.Host.OnInstructions = [this] {
        SetSerialMapEntry("/nonexistent/kv-cable-pulled", Rig.Host.Comm->Port());
    };
    const RunOutcome outcome = Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.Messages, std::vector<std::uint8_t>{9});
    EXPECT_FALSE(AdapterLeft);
}

TEST_F(CablePath, GoingBackFromTheListEndsTheRunWithoutAMessage) {
    CableModel& cable = Serve({});
    Rig.Host.ListConfirmed = false;
    const RunOutcome outcome = Run();
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(cable.RemoteAddress() == "000000000000" || cable.RemoteAddress().empty())
        << "the module was pointed somewhere: " << cable.RemoteAddress();
    EXPECT_FALSE(AdapterLeft);
    EXPECT_TRUE(PortFree());
}

struct AbortCase {
    std::string Wait;
    CableFault Fault;
    bool Silent;
    // When Abort is pressed, from the cable's state.
    std::function<bool(const CableModel&, TProgrammingHost&)> Due;
    // The cable's module was left at 57600: later runs start at that rate.
    bool FixedBaud;
};

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.Wait;
}

class CablePathAbort : public CablePath, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(CablePathAbort, EndsTheRunWithinItsLatencySilently) {
    const AbortCase& c = GetParam();
    CableModel& cable = ServeFaulty(false, c.Fault, c.Silent);
    const std::int64_t start = RealMs();
    AbortWhen person(Rig.Host, [&] { return c.Due(cable, Rig.Host) && RealMs() - start > 300; });

    const RunOutcome outcome = Run();
    const std::int64_t ended = RealMs();

    ASSERT_GE(person.PressedAt(), 0) << "the run ended before Abort";
    EXPECT_LE(person.WaitsAskedUntilMs(), AbortLatencyMs);
    EXPECT_LT(ended - person.PressedAt(), AbortHangGuardMs);
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
    EXPECT_EQ(Rig.Host.FixedBaud57600, c.FixedBaud);
    EXPECT_FALSE(AdapterLeft);
    EXPECT_TRUE(PortFree());
}

INSTANTIATE_TEST_SUITE_P(
    Cable, CablePathAbort,
    ::testing::Values(
        AbortCase{"CommandMode", CableFault::None, true,
                  [](const CableModel&, TProgrammingHost&) { return true; }, false},
        AbortCase{"ModuleRestart", CableFault::None, false,
                  [](const CableModel& cable, TProgrammingHost&) { return cable.Linked(); }, false},
        AbortCase{"LinkWait", CableFault::NoLink, false,
                  [](const CableModel&, TProgrammingHost& host) { return host.Comm->Connected(); }, true},
        AbortCase{"Blocks", CableFault::None, false,
                  [](const CableModel& cable, TProgrammingHost&) { return cable.Carried() > 5000; }, true}),
    [](const auto& info) { return info.param.Wait; });

// The instrument's answer to a block comes late through the link, past the block's answer wait (it comes
// while the program waits for a quiet line) or far past it (it comes inside the next session's connect wait,
// before the connect answer): the block goes again under its number, and the image is the file's. Late
// answers at every block meet the cable's routine in simulated time; here one near the end of the transfer.
TEST_F(CablePath, ALateBlockAnswerOnlyBringsTheBlockAgainUnderItsNumber) {
    int replies = 0;
    {
        EngineRig clean(true);
        clean.UseFirmware({{"3185", ErasedBlocksImage(41)}});
        clean.Host.ConnectionSelection = 2;
        CableModel& cable = clean.Serve(std::make_unique<CableModel>(CableOptions{}));
        ASSERT_TRUE(clean.Run().Succeeded);
        replies = cable.Instrument().Replies();
    }
    const int reply = replies - 2;
    for (const int ms : {1200, 5000}) {
        SCOPED_TRACE("reply " + std::to_string(reply) + " " + std::to_string(ms) + " ms late");
        EngineRig rig(true);
        rig.UseFirmware({{"3185", ErasedBlocksImage(41)}});
        rig.Host.ConnectionSelection = 2;
        CableModel& cable = rig.Serve(std::make_unique<CableModel>(CableOptions{}));
        kvsim::ReplyFaultPlan late;
        late.LateReplies = {reply};
        late.LateMs = ms;
        cable.Instrument().SetFaults(late);
        const RunOutcome outcome = rig.Run();
        EXPECT_TRUE(outcome.Succeeded);
        EXPECT_TRUE(outcome.Messages.empty());
        const auto images = cable.Images();
        EXPECT_TRUE(!images.empty() && images.back() == rig.SectionData(0));
    }
}

// Seeded fault campaign over the cable: the instrument's seeded reply faults (dropped, corrupted, late or
// refused replies, falling silent, vanishing), a module reply lost, the link dropping at some byte. Every
// run must succeed with the file in the flash or fail with a message; never a wrong image, never silence.
// A second campaign answers late instead, a third over a link that turns slow at one of the last blocks and
// stays so, a fourth has two to four faults meet in each run (late past the settle wait, refused, answers
// lost, repeated, line noise). The radio link's data phase meets those three in simulated time: a regular
// run keeps the first campaign, whose module and link faults only the real path has. KV_CAMPAIGN_RUNS sets
// the number of runs and runs all four (the long campaign); the counts are printed.
enum class CableGroup { Mixed, Late, Slow, Meet };

class CableCampaignTest : public GuiTest, public ::testing::WithParamInterface<CableGroup> {
protected:
    // Late: one or two of the instrument's replies up to four seconds late, in place of the seeded mix,
    // chosen among count replies. Slow: every answer three to five seconds late from one of the last few of
    // count blocks on. Meet: faults that meet, at random ones of count blocks.
    void Run(CableGroup group, int count) {
        const bool mixed = group == CableGroup::Mixed;
        const int runs = CampaignRuns(3);
        int succeeded = 0, reported = 0, wrong = 0;
        for (int i = 0; i < runs; ++i) {
            const std::uint32_t seed = std::uint32_t(i + 1);
            std::mt19937 random(seed);
            std::ostringstream what;
            CableOptions options;
            options.Ezurio = random() % 2;
            what << "seed " << seed << (options.Ezurio ? " ezurio" : " free2move");
            if (mixed && random() % 3 == 0) {
                options.Fault = CableFault::LinkDrops;
                options.DropAfterBytes = 1000 + random() % 45000;
                what << " link drops@" << options.DropAfterBytes;
            }
            EngineRig rig(true);
            rig.UseFirmware({{"3185", ErasedBlocksImage(seed)}});
            rig.Host.ConnectionSelection = 2;
            CableModel& cable = rig.Serve(std::make_unique<CableModel>(options));
            if (group == CableGroup::Meet) {
                const MeetPlan meet = MakeMeetPlan(random, count);
                cable.Instrument().SetFaults(meet.Faults);
                what << meet.Text;
            } else if (group == CableGroup::Slow) {
                const int from = std::max(0, count - 1 - int(random() % 6));
                const int ms = 3000 + int(random() % 2000);
                cable.Instrument().SetFaults(kvsim::SlowFrom(from, ms));
                what << " slow from " << from << " by " << ms << " ms";
            } else {
                cable.Instrument().SetFaults(mixed ? kvsim::ReplyFaultPlan::Random(seed)
                                                   : kvsim::ReplyFaultPlan::Late(seed, count));
            }
            if (mixed && random() % 2) {
                const int lost = int(random() % 24);
                rig.Device().SetPlan({{lost, {kvsim::ReplyFault::Drop, 0}}});
                what << " module reply " << lost << " lost";
            }
            const RunOutcome outcome = rig.Run();
            const auto images = cable.Images();
            if (outcome.Succeeded && !outcome.Error) {
                const bool right = !images.empty() && images.back() == rig.SectionData(0);
                succeeded += right;
                wrong += !right;
                EXPECT_TRUE(right) << what.str() << " succeeded over a wrong image";
            } else {
                reported += outcome.Reported();
                EXPECT_TRUE(outcome.Reported()) << what.str() << " failed without telling the operator";
            }
        }
        std::cout << (group == CableGroup::Late   ? "cable-late: "
                      : group == CableGroup::Slow ? "cable-slow: "
                      : group == CableGroup::Meet ? "cable-meet: "
                                                  : "cable: ")
                  << runs << " runs, " << succeeded << " succeeded, " << reported << " reported failures, "
                  << wrong << " wrong images reported as success\n";
    }

    ScaledClock Fast{ClockFactor};
    platform::ScopedClock Installed{Fast};
};

// A run without faults: its replies are the range the late ones are chosen from, its blocks the range the
// slow link's first is chosen from.
std::pair<int, int> CleanCableRun() {
    EngineRig clean(true);
    clean.UseFirmware({{"3185", ErasedBlocksImage(1)}});
    clean.Host.ConnectionSelection = 2;
    CableModel& cable = clean.Serve(std::make_unique<CableModel>(CableOptions{}));
    EXPECT_TRUE(clean.Run().Succeeded);
    return {cable.Instrument().Replies(), cable.Instrument().Frames()};
}

TEST_P(CableCampaignTest, EveryRunSucceedsRightOrReportsItsFailure) {
    switch (GetParam()) {
    case CableGroup::Mixed:
        return Run(CableGroup::Mixed, 0);
    case CableGroup::Late:
        return Run(CableGroup::Late, CleanCableRun().first);
    case CableGroup::Slow:
    case CableGroup::Meet:
        return Run(GetParam(), CleanCableRun().second);
    }
}

std::vector<CableGroup> CableGroups() {
    if (LongCampaign())
        return {CableGroup::Mixed, CableGroup::Late, CableGroup::Slow, CableGroup::Meet};
    return {CableGroup::Mixed};
}

std::string GroupName(const ::testing::TestParamInfo<CableGroup>& info) {
    static const char* const Names[] = {"Mixed", "LateAnswers", "SlowLink", "FaultsMeet"};
    return Names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Groups, CableCampaignTest, ::testing::ValuesIn(CableGroups()), GroupName);

} // namespace
} // namespace kvtest
