// The Bluetooth module window when modules misbehave or the operator aborts: a fault anywhere in a sequence
// ends in a reported failure or in a module that really is programmed, never in "CORRECT" over a wrong
// setup; an abort from any wait ends the operation at once, with no further wait, in the ready look.
#include "WirelessFixture.h"

#include "ComFunWin/Bluetooth.h"
#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <set>

namespace {

using kvsim::EzurioModule;
using kvsim::EzurioSetup;
using kvsim::Free2MoveModule;
using kvsim::Free2MoveSetup;

class WirelessFaults : public kvtest::WirelessTest {
protected:
    // After one run of the NK-160 slave sequence: either it was programmed and says so, or it failed and said
    // why in one message with the failure look.
    template <class Setup>
    void ExpectHonestResult(const Setup& Module, const AnsiString& Name) {
        const std::vector<AnsiString> Shown = Messages();
        if (Window->ProgramEsitoLabel->Caption() == "CORRECT PROGRAMMING") {
            EXPECT_TRUE(Shown.empty());
            EXPECT_EQ(Module.Name, Name);
            return;
        }
        EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "PROGRAMMING ERROR");
        EXPECT_EQ(Window->ProgramEsitoShape->Brush()->Color(), clRed);
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_NE(Shown[0].find("ERROR"), std::string::npos) << Shown[0];
    }

    kvtest::FastClock Clock;
};

TEST_F(WirelessFaults, AReplyLostCorruptedOrLateAnywhereIsNeverReportedAsSuccess) {
    int Replies = 0;
    {
        kvtest::ServedModel<Free2MoveModule> Clean;
        ChooseProduct(0);
        SelectPort(Window->SPortComboBox, Clean.Name());
        Press(Window->cmdProgramAbort);
        ASSERT_EQ(Window->ProgramEsitoLabel->Caption(), "CORRECT PROGRAMMING");
        Replies = Clean.Device.RepliesSent();
    }
    ASSERT_GT(Replies, 10);
    int Failures = 0;
    for (const auto Kind : {kvsim::ReplyFault::Drop, kvsim::ReplyFault::Corrupt, kvsim::ReplyFault::Delay}) {
        for (int Index = 0; Index < Replies; ++Index) {
            SCOPED_TRACE("fault " + std::to_string(int(Kind)) + " on reply " + std::to_string(Index));
            kvtest::ServedModel<Free2MoveModule> Module;
            Module.Device.SetPlan({{Index, {Kind, 300}}});
            SelectPort(Window->SPortComboBox, Module.Name());
            Boxes.Boxes.clear();
            Press(Window->cmdProgramAbort);
            Free2MoveSetup Setup = Module.Served->Setup();
            ExpectHonestResult(Setup, "NK160");
            Failures += Window->ProgramEsitoLabel->Caption() != "CORRECT PROGRAMMING";
            EXPECT_FALSE(Window->Busy());
        }
    }
    EXPECT_GT(Failures, 0);
}

TEST_F(WirelessFaults, AnErrorAnswerToAnyCommandIsNeverReportedAsSuccess) {
    std::set<std::string> Commands;
    {
        kvtest::ServedModel<EzurioModule> Clean;
        ChooseProduct(0);
        SelectPort(Window->SPortComboBox, Clean.Name());
        Press(Window->cmdProgramAbort);
        ASSERT_EQ(Window->ProgramEsitoLabel->Caption(), "CORRECT PROGRAMMING");
        for (const std::string& Command : Clean.Served->Setup().Commands)
            Commands.insert(Command.substr(0, Command.find_first_of("=?")));
    }
    ASSERT_GT(Commands.size(), 5u);
    int Failures = 0;
    for (const std::string& Prefix : Commands) {
        SCOPED_TRACE(Prefix);
        kvtest::ServedModel<EzurioModule> Module;
        EzurioSetup Setup;
        Setup.FailPrefix = Prefix;
        Setup.ErrorNumber = "14";
        Module.Served->Preset(Setup);
        SelectPort(Window->SPortComboBox, Module.Name());
        Boxes.Boxes.clear();
        Press(Window->cmdProgramAbort);
        ExpectHonestResult(Module.Served->Setup(), "NK160");
        Failures += Window->ProgramEsitoLabel->Caption() != "CORRECT PROGRAMMING";
    }
    EXPECT_GT(Failures, 0);
}

TEST_F(WirelessFaults, ASilentModuleGetsNoResponse) {
    kvtest::ServedModel<Free2MoveModule> Module;
    Silence(Module.Device);
    ChooseProduct(0);
    SelectPort(Window->SPortComboBox, Module.Name());
    Press(Window->cmdProgramAbort);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{"ERROR: no response from module"});
    EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "PROGRAMMING ERROR");
}

TEST_F(WirelessFaults, AModuleThatVanishesLeavesTheWindowUsable) {
    kvtest::ServedModel<Free2MoveModule> Module;
    ChooseProduct(0);
    SelectPort(Window->SPortComboBox, Module.Name());
    TTimer Unplug(nullptr);
    Unplug.SetInterval(1);
    Unplug.OnTimer = [&](TObject*) {
        if (!Window->BusyProgramming)
            return;
        Unplug.SetEnabled(false);
        Module.Sim().Vanish();
    };
    Unplug.SetEnabled(true);
    Press(Window->cmdProgramAbort);
    EXPECT_FALSE(Unplug.Enabled());
    EXPECT_FALSE(Window->Busy());
    EXPECT_EQ(Window->Driver, nullptr);
    EXPECT_TRUE(Window->ProgramPanel->Enabled());
    EXPECT_TRUE(Window->cmdProgramExit->Enabled());
    EXPECT_EQ(Window->cmdProgramAbort->Caption(), "&Program");
    EXPECT_NE(Window->ProgramEsitoLabel->Caption(), "CORRECT PROGRAMMING");
}

// The two pings that bring a Free2Move module into command mode are answered, nothing after them.
void AnswerOnlyThePings(kvsim::SimDevice& Device) {
    kvsim::FaultPlan Plan;
    for (int Index = 2; Index < 64; ++Index)
        Plan[Index] = {kvsim::ReplyFault::Drop, 0};
    Device.SetPlan(Plan);
}

// The operator's Abort on the window's own clock: the clock moves only while the window waits, each wait
// step lasting a few real milliseconds (enough for a module's bytes), and Abort is clicked inside a wait once
// Ready has held for DelayMs of that clock. An abort honoured at the next wait point starts no wait after it,
// however busy the machine is. The wait the click came in may take more steps to end (the clock stands while
// bytes are on their way), but it ends when it would have: a step that ends later belongs to a new wait.
class WirelessAbort : public kvtest::WirelessTest {
protected:
    using Steady = std::chrono::steady_clock;
    // Only a guard against a hang: the end of an abort is proved by the waits it starts, not by its speed.
    static constexpr auto HangGuard = std::chrono::seconds(2);

    void TearDown() override {
        SetMessagePump(nullptr);
        WirelessTest::TearDown();
    }

    // Clicks Button (the running tab's action button, reading "Abort" now) DelayMs after Ready first holds.
    void AbortWhen(TColorBitBtn* Button, std::function<bool()> Ready, std::int64_t DelayMs) {
        ReadySince.reset();
        PressedAt.reset();
        PressedWaitEndMs = 0;
        WaitsAfterPress = 0;
        SetMessagePump([this, Button, Ready, DelayMs](std::int64_t MaxWaitMs) {
            if (PressedAt && MaxWaitMs > 0 && Clock.NowMs() + MaxWaitMs > PressedWaitEndMs)
                ++WaitsAfterPress;
            Application->HandleMessage(static_cast<unsigned>(std::min<std::int64_t>(MaxWaitMs, 5)));
            if (!PressedAt && MaxWaitMs > 0 && Ready()) {
                if (!ReadySince)
                    ReadySince = Clock.NowMs();
                if (Clock.NowMs() - *ReadySince >= DelayMs) {
                    PressedAt = Steady::now();
                    PressedWaitEndMs = Clock.NowMs() + MaxWaitMs;
                    kvtest::Click(Button);
                }
            }
            kvtest::AdvanceWhenSettled(Clock, MaxWaitMs);
        });
    }
    // Runs Operation, during which the abort comes: the operation ends without starting another wait.
    void ExpectAbortHonouredAtOnce(const std::function<void()>& Operation) {
        Operation();
        SetMessagePump(nullptr);
        ASSERT_TRUE(PressedAt.has_value()) << "the abort never came";
        EXPECT_EQ(WaitsAfterPress, 0) << "waits begun after Abort";
        EXPECT_LT(Steady::now() - *PressedAt, HangGuard);
    }
    void ExpectReadyLook(TLabel* Label, TShape* Shape, TProgressBar* Bar) {
        EXPECT_EQ(Label->Caption(), "READY");
        EXPECT_EQ(Shape->Brush()->Color(), clBlue);
        EXPECT_EQ(Bar->Position(), 0);
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        EXPECT_FALSE(Window->Busy());
    }
    bool TalkingToAnEzurio() const { return Window->Driver && Window->Driver->VendorName() == "Ezurio"; }

    platform::TestClock Clock;
    platform::ScopedClock Scoped{Clock};
    std::optional<std::int64_t> ReadySince;
    std::optional<Steady::time_point> PressedAt;
    std::int64_t PressedWaitEndMs = 0;
    int WaitsAfterPress = 0;
};

TEST_F(WirelessAbort, WhileConnectingToEitherKindOfModule) {
    // The Free2Move tries last about two seconds, then an Ezurio module is tried: its port opens, the escape
    // pauses 100 ms, holds BREAK for 1000 ms, sends the escape three times after 800, 315 and 315 ms, waits
    // 210 ms and then up to 500 ms for the answer.
    const struct {
        const char* Moment;
        bool Ezurio;
        std::int64_t DelayMs;
    } Cases[] = {
        {"Free2Move ping", false, 300},
        {"as the Ezurio escape begins", false, 2400},
        {"Ezurio adapter's first wait", true, 0},
        {"escape's first pause", true, 150},
        {"BREAK held", true, 700},
        {"before the first escape", true, 1600},
        {"between escapes", true, 2150},
        {"after the last escape", true, 2750},
        {"escape's answer", true, 3100},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Moment);
        kvtest::ServedModel<Free2MoveModule> Module;
        Silence(Module.Device);
        ChooseTab(1);
        SelectPort(Window->ReadSetupPortComboBox, Module.Name());
        const bool Ezurio = C.Ezurio;
        AbortWhen(
            Window->cmdReadSetupAbort,
            [this, Ezurio] { return Window->BusyReading && (!Ezurio || TalkingToAnEzurio()); }, C.DelayMs);
        ExpectAbortHonouredAtOnce([&] { Press(Window->cmdReadSetupAbort); });
        ExpectReadyLook(Window->ReadSetupEsitoLabel, Window->ReadSetupEsitoShape,
                        Window->ReadSetupProgressBar);
    }
}

TEST_F(WirelessAbort, WhileTheInquiryRuns) {
    kvtest::ServedModel<Free2MoveModule> Module;
    AnswerOnlyThePings(Module.Device);
    ChooseTab(2);
    SelectPort(Window->ScanPortComboBox, Module.Name());
    AbortWhen(
        Window->cmdScanAbort, [this] { return Window->BusyScanning; }, 300);
    ExpectAbortHonouredAtOnce([&] { Press(Window->cmdScanAbort); });
    ExpectReadyLook(Window->ScanEsitoLabel, Window->ScanEsitoShape, Window->ScanProgressBar);
}

TEST_F(WirelessAbort, WhileAModuleIsConfigured) {
    // The configuration's eight commands each wait for their answer; the abort must outlast them all.
    kvtest::ServedModel<Free2MoveModule> Module;
    AnswerOnlyThePings(Module.Device);
    ChooseProduct(0);
    SelectPort(Window->SPortComboBox, Module.Name());
    AbortWhen(
        Window->cmdProgramAbort, [&] { return Module.Served->Setup().Commands.size() > 2; }, 50);
    ExpectAbortHonouredAtOnce([&] { Press(Window->cmdProgramAbort); });
    ExpectReadyLook(Window->ProgramEsitoLabel, Window->ProgramEsitoShape, Window->ProgramProgressBar);
}

TEST_F(WirelessAbort, WhileModule2IsAwaited) {
    kvtest::ServedModel<Free2MoveModule> Slave;
    kvtest::ServedModel<Free2MoveModule> Master;
    Silence(Master.Device);
    ChooseProduct(12);
    SelectPort(Window->SPortComboBox, Slave.Name());
    SelectPort(Window->MPortComboBox, Master.Name());
    AbortWhen(
        Window->cmdProgramAbort,
        [&] { return Window->Driver && Window->Driver->PortName() == Master.Name(); }, 200);
    ExpectAbortHonouredAtOnce([&] { Press(Window->cmdProgramAbort); });
    ExpectReadyLook(Window->ProgramEsitoLabel, Window->ProgramEsitoShape, Window->ProgramProgressBar);
    EXPECT_EQ(Slave.Served->Setup().Name, "CONTAGIRI_S");
}

// An empty plug on the cable: the module behind it answers once it is plugged in.
class Plug : public kvsim::DeviceModel {
public:
    explicit Plug(kvsim::DeviceModel& Module) : FModule(Module) {}
    std::string Receive(const std::string& Bytes) override { return Plugged ? FModule.Receive(Bytes) : ""; }
    std::atomic<bool> Plugged{false};

private:
    kvsim::DeviceModel& FModule;
};

// The steps that tell of a missing module 2 themselves still do so after an Abort; on one cable the operator
// is then asked to connect it, and either gives up or goes on with it plugged in.
TEST_F(WirelessAbort, WhileModule2IsAwaitedTheStepsStillSayItDidNotAnswer) {
    {
        SCOPED_TRACE("battery kit on the simulator");
        kvtest::ServedModel<Free2MoveModule> Battery;
        kvtest::ServedModel<Free2MoveModule> Master;
        Silence(Master.Device);
        ChooseProduct(11);
        kvtest::Click(Window.get(), "V618CheckBox");
        SelectPort(Window->MPortComboBox, Master.Name());
        Window->MPortComboBoxChange(Window.get());
        SelectPort(Window->PortComboBox, Battery.Name());
        AbortWhen(
            Window->cmdProgramAbort,
            [&] { return Window->Driver && Window->Driver->PortName() == Master.Name(); }, 200);
        Press(Window->cmdProgramAbort);
        ASSERT_TRUE(PressedAt.has_value());
        EXPECT_EQ(Messages(), std::vector<AnsiString>{"ERROR: no response from module 2"});
        EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "READY");
        EXPECT_EQ(Battery.Served->Setup().Name, "FONOMETRO_S");
    }
    for (const bool GoesOn : {false, true}) {
        SCOPED_TRACE(GoesOn ? "one cable, module 2 plugged in" : "one cable, operator gives up");
        Free2MoveModule Module1;
        EzurioModule Module2;
        Plug Empty(Module2);
        kvtest::ServedModel<kvtest::SwappedModule> Cable(&Module1, &Empty);
        bool Swapped = false;
        OnEachInstruction = [&](const std::vector<TWirelessInstruction>& Set) {
            if (Set.front().Picture == 23) {
                Cable.Served->Swap();
                Swapped = true;
            }
            if (Set.front().Picture == 24)
                Empty.Plugged = GoesOn;
        };
        InstructionAnswers = {true, true, GoesOn};
        Instructions.clear();
        Boxes.Boxes.clear();
        ChooseProduct(13);
        SelectPort(Window->SPortComboBox, Cable.Name());
        SelectPort(Window->MPortComboBox, Cable.Name());
        AbortWhen(
            Window->cmdProgramAbort, [&] { return Swapped && Window->Driver && Window->BusyProgramming; },
            200);
        Press(Window->cmdProgramAbort);
        ASSERT_TRUE(PressedAt.has_value());
        EXPECT_EQ(Messages(), std::vector<AnsiString>{"ERROR: no response from module 2"});
        std::vector<int> Pictures;
        for (const auto& Set : Instructions)
            Pictures.push_back(Set.front().Picture);
        EXPECT_EQ(Pictures, (std::vector<int>{19, 23, 24}));
        EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), GoesOn ? "CORRECT PROGRAMMING" : "READY");
        EXPECT_EQ(Module2.Setup().Name, GoesOn ? "NK270_M" : "NK160");
        EXPECT_FALSE(Window->Busy());
    }
}

TEST_F(WirelessAbort, WhileBusyNothingElseCanStart) {
    kvtest::ServedModel<Free2MoveModule> Module;
    Silence(Module.Device);
    ChooseTab(1);
    SelectPort(Window->ReadSetupPortComboBox, Module.Name());
    bool PanelEnabled = true, ExitEnabled = true;
    int PageAfterTabClick = -1, OperationsStarted = 0;
    Window->OnInstructions = [&](const std::vector<TWirelessInstruction>&) {
        ++OperationsStarted;
        return true;
    };
    AbortWhen(
        Window->cmdReadSetupAbort,
        [&] {
            if (!Window->BusyReading)
                return false;
            PanelEnabled = Window->ReadSetupPanel->Enabled();
            ExitEnabled = Window->cmdReadSetupExit->Enabled();
            kvtest::ChooseItem(Window.get(), "PageControl", 2);
            PageAfterTabClick = Window->PageControl->ActivePageIndex();
            return true;
        },
        100);
    Press(Window->cmdReadSetupAbort);
    EXPECT_FALSE(PanelEnabled);
    EXPECT_FALSE(ExitEnabled);
    EXPECT_EQ(PageAfterTabClick, 1) << "the tab stays while busy";
    EXPECT_EQ(OperationsStarted, 1) << "the second click only aborts";
    EXPECT_EQ(Window->cmdReadSetupAbort->Caption(), "&Read Setup");
    EXPECT_TRUE(Window->cmdReadSetupExit->Enabled());
}

} // namespace
