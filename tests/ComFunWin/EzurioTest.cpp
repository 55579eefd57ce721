// The Ezurio adapter end to end: a real serial port on a pseudo-terminal whose far end plays the module.
#include "ComFunWin/Ezurio.h"
#include "ServedModel.h"
#include "sim/EzurioModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

using kvsim::EzurioModule;
using kvsim::EzurioSetup;

// The module, noting on the program's clock when each byte reached it.
class TimedEzurio : public EzurioModule {
public:
    // Stamps the bytes before the module handles them, so a time shows when the byte came in and
    // not when the module had finished with it.
    std::string Receive(const std::string& Bytes) override {
        {
            // Held for the notes alone: the block ends before the module's own Receive runs, so
            // its handling is not done under this lock.
            std::lock_guard Lock(FMutex);
            for (char Byte : Bytes)
                FArrivals.push_back({Byte, platform::Clock().NowMs()});
        }
        return EzurioModule::Receive(Bytes);
    }
    // When each of these bytes arrived, in order.
    std::vector<std::int64_t> ArrivalsOf(char Byte) const {
        std::lock_guard Lock(FMutex);
        std::vector<std::int64_t> Times;
        for (const auto& [Arrived, AtMs] : FArrivals)
            if (Arrived == Byte)
                Times.push_back(AtMs);
        return Times;
    }

private:
    // Guards FArrivals, which Receive fills while a test may be reading it. It is mutable so that
    // the const ArrivalsOf can lock it.
    mutable std::mutex FMutex;
    std::vector<std::pair<char, std::int64_t>> FArrivals;
};

class EzurioAdapter : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        // The adapter gets its port name here but stays closed, so a test can still preset the
        // module before opening.
        Adapter = std::make_unique<IEzurio>(nullptr);
        Adapter->SetPort(Module.Name());
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on and
    // its later checks fail as well.
    void OpenInCommandMode() {
        ASSERT_TRUE(Adapter->Open_Vuxl());
        ASSERT_TRUE(Adapter->EnterCommandMode(2)); // the escape without the reset
    }
    // Returns a copy of the module's state at this moment. Call it again after a further command
    // instead of keeping an old result.
    EzurioSetup Seen() const { return Module.Served->Setup(); }

    // Declared before the adapter, so it is destroyed after it: the adapter lets go of its port
    // while the far end still exists.
    kvtest::ServedModel<EzurioModule> Module;
    std::unique_ptr<IEzurio> Adapter;
};

TEST_F(EzurioAdapter, EscapesWithTheResetAndReadsTheWholeSetup) {
    ASSERT_TRUE(Adapter->Open_Vuxl());
    // BREAK is on only for part of StartConfig, which blocks this thread, so a second thread has
    // to watch for it. The flag is read after the join, when the watcher can no longer write it.
    bool breakSeen = false;
    std::thread watch(
        [&] { breakSeen = Module.Sim().WaitFor([&] { return Module.Sim().BreakOn(); }, 3000); });
    // The result is kept and asserted after the join. An ASSERT that returned earlier would
    // destroy a joinable std::thread, and that terminates the program.
    const bool entered = Adapter->StartConfig(24, 0);
    watch.join();
    ASSERT_TRUE(entered);
    EXPECT_TRUE(breakSeen);
    // The port opens at 115200, as BaudRateChangesAtOnceWhileOpen shows, so 9600 here means that
    // the escape with the reset changed the rate.
    EXPECT_EQ(Module.Sim().Line().BaudRate, 9600u);
    ASSERT_TRUE(Adapter->ReadSetup(true, true, true, true, true));
    const TBTDevice& d = *Adapter->GetLocalDevice();
    EXPECT_EQ(d.Role, 2);
    EXPECT_EQ(d.BaudIndex, 7);
    EXPECT_EQ(d.Version, "11.4.2");
    EXPECT_EQ(d.LocalName, "NK160");
    EXPECT_EQ(d.ServiceName, "Serial_BISM2");
    EXPECT_EQ(d.LocalAddress, "0016A4001122");
    EXPECT_TRUE(Adapter->ExitConfigMode());
    // Leaving command mode goes through ATZ, and that is the one reset counted here.
    EXPECT_EQ(Seen().Resets, 1);
}

TEST_F(EzurioAdapter, EveryCompleteReplyIsAnnouncedAndACommandsTextToo) {
    OpenInCommandMode();
    TBTEzurio* Driver = Adapter->Driver();
    std::vector<AnsiString> Texts;
    std::vector<bool> Done;
    Driver->OnReplyText = [&](TObject* Sender, const AnsiString& Text) {
        EXPECT_EQ(Sender, Driver);
        Texts.push_back(Text);
    };
    Driver->OnReplyDone = [&](TObject* Sender, bool Echoed) {
        EXPECT_EQ(Sender, Driver);
        Done.push_back(Echoed);
    };
    // Taken from the module before the commands run, so the expected flags follow its echo setting
    // instead of assuming one.
    const bool Echo = Seen().Echo;
    ASSERT_TRUE(Driver->StoreSettings());
    // Both lists grow over the whole test: the store adds one text and one flag, the query after
    // it adds a flag and leaves the texts at one.
    EXPECT_EQ(Texts, std::vector<AnsiString>{"OK"});
    EXPECT_EQ(Done, std::vector<bool>{Echo});
    ASSERT_TRUE(Adapter->ReadSetup(true, false, false, false, false)); // a query has no reply text
    EXPECT_EQ(Texts.size(), 1u);
    // The outer parentheses are needed because the preprocessor would take the comma inside the
    // braces as the start of another macro argument.
    EXPECT_EQ(Done, (std::vector<bool>{Echo, Echo}));
}

TEST_F(EzurioAdapter, ConfiguresASlaveType) {
    OpenInCommandMode();
    ASSERT_TRUE(Adapter->ConfigureByType(5, false)); // V-ZEY: slave at 57600
    const EzurioSetup s = Seen();
    EXPECT_EQ(s.Registers.at(512), "4");
    EXPECT_EQ(s.Registers.at(0), "-1");
    EXPECT_EQ(s.Registers.at(538), "1");
    // The rate is written to its register as decimal text. Read back below, the same rate appears
    // as baud index 12.
    EXPECT_EQ(s.Registers.at(521), "57600");
    EXPECT_EQ(s.Name, "V-ZEY");
    EXPECT_EQ(s.FriendlyName, "V-ZEY");
    EXPECT_EQ(s.Service, "Serial_BISM2");
    EXPECT_EQ(s.Pin, "7461");
    // One store for the whole type: the settings are written first and saved together.
    EXPECT_EQ(s.Stores, 1);
    EXPECT_FALSE(s.Echo);
    ASSERT_TRUE(Adapter->ReadSetup(true, true, true, false, false));
    EXPECT_EQ(Adapter->GetLocalDevice()->BaudIndex, 12);
    EXPECT_EQ(Adapter->GetLocalDevice()->LocalName, "V-ZEY");
}

// "ERROR nn" completes the wait as an answer and is announced with its text. The escape and the reset count
// it as answered; a refused setting, read or scan fails its step, and the steps after it still run.
class EzurioErrors : public kvtest::GuiTest {};

TEST_F(EzurioErrors, AnErrorAnswersTheWaitAndFailsOnlyWhatTheModuleRefused) {
    // Shared by three rows that refuse different commands of the same configuration, so that each
    // can show what still got through.
    const auto Configure = [](IEzurio& A) {
        return A.ConfigureByType(5, false); // V-ZEY
    };
    // In a row, Result is what Run must return, which is not always false: a refused escape or
    // reset still counts as answered. Check may be left empty when there is no further state to
    // look at.
    const struct {
        const char* Refused; // the text the module's refused commands start with
        const char* Number;
        const char* ErrorText;
        std::function<bool(IEzurio&)> Run;
        bool Result;
        std::function<void(IEzurio&, const EzurioSetup&)> Check;
    } Cases[] = {
        {"!<PVRU>!", "05", "Syntax Error", [](IEzurio& A) { return A.EnterCommandMode(2); }, true, {}},
        {"ATZ", "13", "Not Idle", [](IEzurio& A) { return A.ExitConfigMode(); }, true, {}},
        {"AT+BTN=", "10", "Could not set Service or Friendly name", Configure, false,
         [](IEzurio&, const EzurioSetup& S) {
             // The PIN is in place although the name command was refused.
             EXPECT_EQ(S.Pin, "7461");
         }},
        {"ATS538=", "01", "Register not recognised", Configure, false,
         [](IEzurio&, const EzurioSetup& S) {
             EXPECT_EQ(S.Name, "V-ZEY");
         }},
        {"AT&W", "20", "Not safe to write to Non-volatile Store - Ongoing Bluetooth Connection", Configure,
         false,
         [](IEzurio&, const EzurioSetup& S) {
             // Refusing the store leaves the settings already written as they are; they are just
             // not saved.
             EXPECT_EQ(S.Pin, "7461");
         }},
        {"AT+BTR0",
         "09",
         "Invalid Bluetooth Address",
         [](IEzurio& A) {
             // The address is well formed on purpose. A malformed one would be turned down by the
             // adapter before the module could answer with its error.
             TBTDevice Rec;
             Rec.RemoteAddress = "0016A4001122";
             return A.SetRemote(&Rec, false, false);
         },
         false,
         {}},
        {"ATS520?", "01", "Register not recognised",
         [](IEzurio& A) { return A.ReadSetup(false, true, false, false, false); }, false,
         [](IEzurio& A, const EzurioSetup&) {
             // 100 is the index left when the rate cannot be read.
             EXPECT_EQ(A.Driver()->Device().BaudIndex, 100);
         }},
        {"ATI3", "05", "Syntax Error",
         [](IEzurio& A) { return A.ReadSetup(false, true, false, false, false); }, true,
         [](IEzurio& A, const EzurioSetup&) {
             // Unlike the rate, an unreadable version does not fail the read: the field stays
             // empty and ReadSetup returns true.
             EXPECT_EQ(A.Driver()->Device().Version, "");
         }},
        {"AT+BTIN", "15", "Already Scanning", [](IEzurio& A) { return A.Scan(); }, false,
         [](IEzurio& A, const EzurioSetup&) {
             EXPECT_EQ(A.GetDeviceCount(), 0);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Refused);
        // A new clock, module and adapter for each row keep one refusal from touching the next.
        // The clock is declared first and so outlives the other two.
        kvtest::SteppingClock Clock(25);
        kvtest::ServedModel<EzurioModule> Module;
        EzurioSetup Refusing;
        Refusing.FailPrefix = C.Refused;
        Refusing.ErrorNumber = C.Number;
        Module.Served->Preset(Refusing);
        IEzurio Adapter(nullptr);
        Adapter.SetPort(Module.Name());
        ASSERT_TRUE(Adapter.Open_Vuxl());
        // The row that refuses the escape has to make its own first attempt in Run. The other rows
        // need command mode before their command can be sent.
        if (std::string(C.Refused) != "!<PVRU>!") {
            ASSERT_TRUE(Adapter.EnterCommandMode(2));
        }
        std::vector<AnsiString> Errors;
        // Set after command mode is reached, so the list holds just the errors that Run brings
        // about.
        Adapter.Driver()->OnError = [&](TObject*, const AnsiString& Text) {
            Errors.push_back(Text);
        };
        const std::int64_t Start = Clock.NowMs();
        EXPECT_EQ(C.Run(Adapter), C.Result);
        EXPECT_LT(Clock.NowMs() - Start, TBTEzurio::QueryTimeout)
            << "the error ended the wait, not the time-out";
        // Calling front on an empty vector is undefined, so the test stops here if no error came.
        // Later entries are not compared, since a step may report more than one.
        ASSERT_FALSE(Errors.empty());
        EXPECT_EQ(Errors.front(), C.ErrorText);
        // An empty std::function tests as false, and calling it would throw.
        if (C.Check)
            C.Check(Adapter, Module.Served->Setup());
    }
}

TEST_F(EzurioAdapter, ScanFindsTheModulesInRange) {
    EzurioSetup s;
    s.InRange = {{{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, "WKZ380_S"}, {{0, 0x16, 0xA4, 0, 0, 1}, "V-ZEY"}};
    Module.Served->Preset(s);
    std::vector<AnsiString> lines;
    Adapter->SetOnDeviceList([&](TObject*, TStringList* List) {
        // Starts afresh with each announcement, so the lines checked below are those of the last
        // list and not a sum over several.
        lines.clear();
        for (int i = 0; i < List->Count(); ++i)
            lines.push_back(List->Strings(i));
    });
    OpenInCommandMode();
    ASSERT_TRUE(Adapter->Scan());
    EXPECT_EQ(Adapter->GetDeviceCount(), 2);
    EXPECT_EQ(Adapter->GetFoundDevice(0)->LocalName, "WKZ380_S");
    // Address bytes become two hex digits each with zeros kept: 0, 16, A4, 0, 0, 1 gives
    // 0016A4000001.
    EXPECT_EQ(Adapter->GetFoundDevice(1)->LocalAddress, "0016A4000001");
    EXPECT_EQ(Adapter->GetFoundDevice(1)->LocalAddressBytes, (TBTAddress{0, 0x16, 0xA4, 0, 0, 1}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(12:34:56:78:9A:BC) WKZ380_S");
}

TEST_F(EzurioAdapter, RemoteAddressMustBeTwelveDigits) {
    OpenInCommandMode();
    TBTDevice rec;
    rec.RemoteAddress = "0016A4001122";
    ASSERT_TRUE(Adapter->SetRemote(&rec, false, true));
    EXPECT_EQ(Seen().Remote, "0016A4001122");
    ASSERT_TRUE(Adapter->ReadRemoteAddress());
    EXPECT_EQ(Adapter->GetLocalDevice()->RemoteAddressBytes, (TBTAddress{0, 0x16, 0xA4, 0, 0x11, 0x22}));

    // An unchanged command count proves that a bad address is turned down before anything is sent,
    // and not by the module.
    const std::size_t before = Seen().Commands.size();
    // The first has a carriage return with another command behind it, the second has ten digits,
    // and the third has the right digits inside quotes.
    for (const char* bad : {"0016A4001122\rAT&F", "0016A40011", "\"0016A4001122\""}) {
        rec.RemoteAddress = bad;
        EXPECT_FALSE(Adapter->SetRemote(&rec, false, false)) << bad;
    }
    EXPECT_EQ(Seen().Commands.size(), before);
    EXPECT_EQ(Seen().Remote, "0016A4001122");
}

TEST_F(EzurioAdapter, MasterLinksToItsPeerWhenItLeavesCommandMode) {
    EzurioSetup s;
    s.Radio.Peers.push_back({{0x00, 0x16, 0xA4, 0x00, 0x00, 0x07}, std::make_shared<kvsim::EchoModel>()});
    bool linked = false;
    s.Radio.OnLink = [&](bool up) {
        linked = up;
    };
    Module.Served->Preset(s);
    OpenInCommandMode();
    ASSERT_TRUE(Adapter->ConfigureByType(20, false)); // MASTER
    // A reference into the adapter's own record, so it must not be used once the adapter is
    // destroyed below.
    TBTDevice& own = *Adapter->GetLocalDevice();
    own.RemoteAddress = "0016A4000007";
    ASSERT_TRUE(Adapter->SetRemote(&own, false, false));
    ASSERT_TRUE(Adapter->ExitConfigMode());
    // The link comes up on the module's side some time after the adapter has left command mode,
    // hence the wait before the flag is read.
    EXPECT_TRUE(Module.Sim().WaitFor([&] { return Module.Served->Setup().Radio.Linked != nullptr; }, 1000));
    EXPECT_TRUE(linked);
    // Gives up the serial port, so that the plain port below can open the same name.
    Adapter.reset();

    TSerialPort port(nullptr);
    port.SetPort(Module.Name());
    port.Timeouts()->SetReadTotalConstant(1000);
    port.Open();
    port.WriteStr("through the air");
    AnsiString echo;
    // 15 is the length of "through the air", so the read can end as soon as the whole echo is
    // back. The 1000 ms set above bound it if the echo is missing.
    port.ReadStr(echo, 15);
    EXPECT_EQ(echo, "through the air");
}

TEST_F(EzurioAdapter, QuotedNamesCannotCarryControlBytes) {
    OpenInCommandMode();
    TBTEzurio& driver = *Adapter->Driver();
    ASSERT_TRUE(driver.WriteFriendlyName("say \"hi\""));
    EXPECT_EQ(Seen().FriendlyName, "say \"hi\"");
    // Quotes inside a name are accepted and arrive unchanged. A carriage return or line feed makes
    // the call fail, and the count shows that no part of it was sent.
    const std::size_t before = Seen().Commands.size();
    EXPECT_FALSE(driver.WriteFriendlyName("x\"\rAT&F\r"));
    EXPECT_FALSE(driver.SetPin("74\n61"));
    EXPECT_EQ(Seen().Commands.size(), before);
}

TEST_F(EzurioAdapter, BaudRateChangesAtOnceWhileOpen) {
    ASSERT_TRUE(Adapter->Open_Vuxl());
    EXPECT_EQ(Module.Sim().Line().BaudRate, 115200u);
    Adapter->SetBaudRate(BTCustomBaudIndex);
    // The far end may see the new rate a little later than the call returns, so this waits for it.
    EXPECT_TRUE(Module.Sim().WaitFor([&] { return Module.Sim().Line().BaudRate == 125000u; }, 1000));
}

TEST_F(EzurioAdapter, SilentModuleDoesNotEnterCommandMode) {
    ASSERT_TRUE(Adapter->Open_Vuxl());
    kvsim::Faults faults;
    faults.Silent = true;
    Module.Device.SetFaults(faults);
    EXPECT_FALSE(Adapter->StartConfig(21, 0)); // without the reset
    EXPECT_EQ(Seen().Commands.size(), 3u);     // the three escapes, and nothing after them
}

// The module tells "^" from data by the quiet around it: an Abort during the link drop does not shorten it.
TEST_F(EzurioAdapter, AnAbortKeepsTheQuietAroundTheLinkDropEscapes) {
    kvtest::SteppingClock Clock(25);
    kvtest::ServedModel<TimedEzurio> Timed;
    IEzurio Dropping(nullptr);
    Dropping.SetPort(Timed.Name());
    ASSERT_TRUE(Dropping.Open_Vuxl());
    const std::int64_t Start = Clock.NowMs();
    // 100 ms falls inside the first quiet of 230 ms, the earliest place where an abort could cut
    // one short.
    Clock.OnceAt(Start + 100, [&] { Dropping.SetAbort(true); });
    Dropping.DropLink();
    const std::vector<std::int64_t> Carets = Timed.Served->ArrivalsOf('^');
    const std::vector<std::int64_t> Hangup = Timed.Served->ArrivalsOf('H');
    ASSERT_EQ(Carets.size(), 3u);
    ASSERT_EQ(Hangup.size(), 1u);
    // Together the pauses checked here come to 230 + 230 + 230 + 330 + 400 = 1420 ms, the last
    // being the quiet after the hang-up command.
    EXPECT_GE(Carets[0] - Start, 230);
    EXPECT_GE(Carets[1] - Carets[0], 230);
    EXPECT_GE(Carets[2] - Carets[1], 230);
    EXPECT_GE(Hangup[0] - Carets[2], 330);
    EXPECT_GE(Clock.NowMs() - Hangup[0], 400);
}

// An Abort ends the escape into command mode only between its pauses, each of which runs in full; DTR is
// on again whatever ends the reset, and once the module has answered the escape succeeds.
TEST_F(EzurioAdapter, AnAbortEndsTheEscapeOnlyBetweenItsPauses) {
    // In the first row an escape goes out at 100 + 800 = 900 ms. The abort at 1000 falls into the
    // 315 ms after it, which still run out, so the call ends at 1215 ms or later with one escape
    // sent. In the second, the third escape goes out at 900 + 315 + 315 = 1530, so an abort at
    // 1800 comes too late to stop it. With the reset, BREAK's 1000 ms shift the first escape to
    // 1900.
    const struct {
        const char* Name;
        bool WithReset;
        std::int64_t AbortAtMs; // after the escape began
        bool Entered;
        std::size_t Escapes;    // the module received
        std::int64_t AtLeastMs; // the escape's pauses up to where it ends
    } Cases[] = {
        {"without the reset, between the first two escapes", false, 1000, false, 1, 100 + 800 + 315},
        {"without the reset, after the module answered", false, 1800, true, 3, 100 + 800 + 315 + 315 + 500},
        {"while BREAK is held", true, 500, false, 0, 100 + 1000},
        {"between the escapes after the reset", true, 2000, false, 1, 100 + 1000 + 800 + 315},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        kvtest::SteppingClock Clock(25);
        kvtest::ServedModel<EzurioModule> Escaping;
        IEzurio Entering(nullptr);
        Entering.SetPort(Escaping.Name());
        ASSERT_TRUE(Entering.Open_Vuxl());
        const std::int64_t Start = Clock.NowMs();
        Clock.OnceAt(Start + C.AbortAtMs, [&] { Entering.SetAbort(true); });
        // Mode 1 escapes with the reset, mode 2 without it.
        EXPECT_EQ(Entering.EnterCommandMode(C.WithReset ? 1 : 2), C.Entered);
        EXPECT_GE(Clock.NowMs() - Start, C.AtLeastMs);
        EXPECT_EQ(Escaping.Served->Setup().Commands.size(), C.Escapes);
        if (C.WithReset) {
            EXPECT_TRUE(Escaping.Sim().WaitFor([&] { return Escaping.Sim().Dtr(); }, 2000));
        }
    }
}

} // namespace
