// The Free2Move adapter end to end: a real serial port on a pseudo-terminal whose far end plays the module.
#include "ComFunWin/Free2Move.h"
#include "ComFunWin/SerialeDriver.h"
#include "ServedModel.h"
#include "framework/ExtCtrls.h"
#include "framework/GuiThread.h"
#include "sim/Free2MoveModule.h"
#include "sim/ServiceDataInstrument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using namespace std::string_literals;
using kvsim::Free2MoveModule;
using kvsim::Free2MoveSetup;

class Free2MoveAdapter : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Adapter = std::make_unique<IFree2Move>(nullptr);
        Adapter->SetPort(Module.Name());
    }
    void Open() { ASSERT_TRUE(Adapter->Open_Vuxl()); }
    // For use before Open, so that the adapter meets the module already in this state.
    void Configure(const Free2MoveSetup& setup) { Module.Served->Preset(setup); }
    Free2MoveSetup Seen() const { return Module.Served->Setup(); }
    // The module's inquiry answer carries an entry whose status refuses the scan.
    void ConfigureARefusingInquiry() {
        Free2MoveSetup s;
        s.InRange.push_back({{1, 2, 3, 4, 5, 6}, "X"});
        s.BadInquiryStatus = 2;
        Configure(s);
    }
    // The code is cut to one byte before it is looked up, so it must lie between 0 and 255; 256
    // would be searched for as 0.
    static bool Sent(const Free2MoveSetup& s, int code) {
        return std::count(s.Commands.begin(), s.Commands.end(), std::uint8_t(code)) > 0;
    }

    // Destroyed after the adapter declared below it, so the port is closed while its far end is
    // still there.
    kvtest::ServedModel<Free2MoveModule> Module;
    std::unique_ptr<IFree2Move> Adapter;
};

TEST_F(Free2MoveAdapter, EntersCommandModeAndReadsTheWholeSetup) {
    Open();
    ASSERT_TRUE(Adapter->StartConfig(24, 0));
    // Entry takes two answered pings when nothing is lost. A lost reply adds another, so this is a
    // lower bound.
    EXPECT_GE(Seen().Pings, 2);
    ASSERT_TRUE(Adapter->ReadSetup(true, true, true, true, true));
    const TBTDevice& d = *Adapter->GetLocalDevice();
    EXPECT_EQ(d.Role, 2);
    EXPECT_EQ(d.BaudIndex, 7);
    EXPECT_EQ(d.Version, "3.10");
    EXPECT_EQ(d.LocalName, "NK160");
    EXPECT_EQ(d.ServiceName, "Serial");
    EXPECT_EQ(d.LocalAddress, "000780123456");
    EXPECT_TRUE(Adapter->ExitConfigMode());
    EXPECT_EQ(Seen().Exits, 1);
}

TEST_F(Free2MoveAdapter, NothingAskedNothingSent) {
    Open();
    // With no field asked for, the read succeeds without touching the module.
    EXPECT_TRUE(Adapter->ReadSetup(false, false, false, false, false));
    EXPECT_TRUE(Seen().Commands.empty());
}

TEST_F(Free2MoveAdapter, ConfiguresATypeAndReadsItBack) {
    Open();
    ASSERT_TRUE(Adapter->ConfigureByType(4, false)); // R-TOSVA: slave at 125000
    const Free2MoveSetup s = Seen();
    EXPECT_EQ(s.Role, 2);
    // 125000 goes out as rate code 3 together with the extended flag; the code alone does not tell
    // it apart.
    EXPECT_EQ(s.RateCode, 3);
    EXPECT_TRUE(s.Extended);
    EXPECT_EQ(s.Name, "R-TOSVA");
    EXPECT_EQ(s.Service, "Serial");
    EXPECT_EQ(s.Pin, "7461");
    EXPECT_TRUE(Sent(s, 103));
    ASSERT_TRUE(Adapter->ReadSetup(false, true, true, false, false));
    EXPECT_EQ(Adapter->GetLocalDevice()->BaudIndex, BTCustomBaudIndex);
    EXPECT_EQ(Adapter->GetLocalDevice()->LocalName, "R-TOSVA");

    // The configured baud index replaces the table's when asked for.
    Adapter->SetConfigBaudRate(12);
    // The second argument selects the configured index over the one in the type's table. Index 12
    // is an ordinary rate, so the extended flag left on by the previous type has to go off again.
    ASSERT_TRUE(Adapter->ConfigureByType(5, true));
    EXPECT_EQ(Seen().RateCode, 6);
    EXPECT_FALSE(Seen().Extended);
}

TEST_F(Free2MoveAdapter, OldModulesRefuseTheCustomRate) {
    // Version 2.50, against the 3.10 that the module reports by default.
    Free2MoveSetup old;
    old.VersionMajor = 2;
    old.VersionMinor = 50;
    Configure(old);
    Open();
    TBTDevice rec;
    rec.BaudIndex = BTCustomBaudIndex;
    // Twelve digits, so the address passes its check and the failure comes from the rate. That
    // command 21 went out at all shows the same.
    rec.RemoteAddress = "000000000000";
    EXPECT_FALSE(Adapter->SetRemote(&rec, true, false));
    const Free2MoveSetup s = Seen();
    EXPECT_EQ(s.RateCode, 3); // command 21 went out with code 3
    EXPECT_TRUE(Sent(s, 21));
    // The extended rate is not even tried on this version: SetRemote fails without sending 217.
    EXPECT_FALSE(Sent(s, 217));
}

TEST_F(Free2MoveAdapter, PortRunsAtTheModulesCustomRate) {
    Adapter->SetBaudRate(BTCustomBaudIndex);
    Open();
    EXPECT_EQ(Module.Sim().Line().BaudRate, 125000u);
    EXPECT_TRUE(Adapter->EnterCommandMode(2));
    // Once the port is open and in command mode, its rate and name are fixed. The name read
    // afterwards shows that the refused change left nothing behind.
    EXPECT_THROW(Adapter->SetBaudRate(7), Exception);
    EXPECT_THROW(Adapter->SetPort("COM9"), Exception);
    EXPECT_EQ(Adapter->PortName(), Module.Name());
}

TEST_F(Free2MoveAdapter, ScanListsAndKeepsAtMostFiveModules) {
    Free2MoveSetup s;
    // Six modules with last bytes B0 to B5, one more than the adapter keeps.
    for (int i = 0; i < 6; ++i)
        s.InRange.push_back(
            {{0x12, 0x34, 0x56, 0x78, 0x9A, std::uint8_t(0xB0 + i)}, "WKZ380_S" + std::to_string(i)});
    Configure(s);
    std::vector<AnsiString> lines;
    Adapter->SetOnDeviceList([&](TObject* Sender, TStringList* List) {
        EXPECT_EQ(Sender, Adapter.get());
        lines.clear();
        for (int i = 0; i < List->Count(); ++i)
            lines.push_back(List->Strings(i));
    });
    Open();
    ASSERT_TRUE(Adapter->Scan());
    EXPECT_EQ(Adapter->GetDeviceCount(), 5);
    EXPECT_EQ(Adapter->GetFoundDevice(0)->LocalName, "WKZ380_S0");
    EXPECT_EQ(Adapter->GetFoundDevice(4)->LocalAddress, "123456789AB4");
    // Indexes 0 to 4 are valid, so 5 is the first one out of range.
    EXPECT_THROW(Adapter->GetFoundDevice(5), EListError);
    // The announced list has six lines although five records are kept, so its length must not be
    // used as a bound for GetFoundDevice.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "(12:34:56:78:9A:B1) WKZ380_S1");
}

TEST_F(Free2MoveAdapter, InquiryEntryWithABadStatusFailsTheScan) {
    ConfigureARefusingInquiry();
    Open();
    EXPECT_FALSE(Adapter->Scan());
    // A refusal shows as a set abort flag as well as a failed scan. The next test relies on that
    // flag to tell when the refusal has been handled.
    EXPECT_TRUE(Adapter->GetAbort());
    EXPECT_EQ(Adapter->GetDeviceCount(), 0);
}

// A module may refuse before the program first looks at its events: the refusal still ends the scan at once.
TEST_F(Free2MoveAdapter, ARefusalHandledInTheFirstLookEndsTheScan) {
    ConfigureARefusingInquiry();
    Open();
    kvtest::FastClock fast; // a refusal lost would cost the whole time-out, passed at once
    // Runs in the driver's first look at its events, once the command went out; it hands the module's answer
    // to the driver there and then.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // Serves the waiting calls from inside the driver's first look, until the refusal has
            // set the abort flag. When the driver returns to its own wait the answer is already
            // behind it, and it must notice that from the flag. The 30 s merely keep a lost answer
            // from hanging the test.
            WaitServingCalls([&] { return Adapter->GetAbort(); },
                             TMonotonicClock::now() + std::chrono::seconds(30));
        },
        Qt::QueuedConnection);
    EXPECT_FALSE(Adapter->Scan());
    EXPECT_TRUE(Adapter->GetAbort());
}

TEST_F(Free2MoveAdapter, RemoteAddressIsWrittenOnlyWhenValid) {
    Open();
    TBTDevice rec;
    rec.RemoteAddress = "0016A4001122";
    ASSERT_TRUE(Adapter->SetRemote(&rec, false, false));
    EXPECT_EQ(Seen().Remote, (kvsim::ModuleAddress{0x00, 0x16, 0xA4, 0x00, 0x11, 0x22}));
    ASSERT_TRUE(Adapter->ReadRemoteAddress());
    EXPECT_EQ(Adapter->GetLocalDevice()->RemoteAddress, "0016A4001122");

    const std::size_t before = Seen().Commands.size();
    // One has colons and one has eleven digits. The last is twelve characters long but ends in two
    // control bytes, so checking the length alone would let it pass.
    for (const char* bad : {"12:34:56:78:9A", "0016A400112", "0016A40011\r\n"}) {
        rec.RemoteAddress = bad;
        // The rate is requested too, yet nothing is sent: the address is checked before the rate
        // is written.
        EXPECT_FALSE(Adapter->SetRemote(&rec, true, false)) << bad;
    }
    EXPECT_EQ(Seen().Commands.size(), before);
    // Raw takes the bytes as they are.
    rec.RemoteAddressBytes = {9, 8, 7, 6, 5, 4};
    // The text field still holds the last bad address, which proves that raw mode does not look at
    // it.
    EXPECT_TRUE(Adapter->SetRemote(&rec, false, true));
    EXPECT_EQ(Seen().Remote, (kvsim::ModuleAddress{9, 8, 7, 6, 5, 4}));
}

TEST_F(Free2MoveAdapter, MasterLinksToItsPeerAndCarriesItsData) {
    const kvsim::ModuleAddress peer{0x00, 0x16, 0xA4, 0x00, 0x00, 0x07};
    Free2MoveSetup s;
    s.Radio.Peers.push_back(
        {peer, std::make_shared<kvsim::ServiceDataInstrument>(kvsim::ServiceFamily::Zaq)});
    // The cable's module drops CTS while its link is up.
    s.Radio.OnLink = [this](bool up) {
        Module.Sim().SetCts(!up);
    };
    // CTS has to be on before the link comes up, or its drop could not be told from a line that
    // was off from the start.
    Module.Sim().SetCts(true);
    Configure(s);
    Open();
    ASSERT_TRUE(Adapter->ConfigureByType(0, false)); // PCMASTER
    // Points into the adapter's record and is gone after the reset below. It is filled after
    // ConfigureByType, so the rate and address written are the ones set here.
    TBTDevice& own = *Adapter->GetLocalDevice();
    own.BaudIndex = 12;
    own.RemoteAddress = "0016A4000007";
    ASSERT_TRUE(Adapter->SetRemote(&own, true, false));
    EXPECT_FALSE(Adapter->IsCTSOff());
    ASSERT_TRUE(Adapter->ExitConfigMode());
    // The drop of CTS reaches the adapter through events, so messages must be pumped until it
    // shows.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Adapter->IsCTSOff(); }));
    // Frees the port name for the instrument driver, which opens the same one.
    Adapter.reset();

    // Through the link the instrument answers as over a wire.
    TZaqSeriale gas(nullptr, 150, 0x11, 12, std::stoi(Module.Name().substr(3)));
    gas.Open();
    AnsiString serial;
    EXPECT_EQ(gas.ReadSerialNumber(serial), ddOk);
    EXPECT_EQ(serial, "050614123456");
    Module.Served->EndLink();
    // Ending the link raises CTS again, and the driver's own port has to see that.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return gas.Port()->Signals().Contains(csCTS); }));
}

TEST_F(Free2MoveAdapter, NamesAreCutAndControlBytesRefused) {
    Open();
    TBTFree2Move& driver = *Adapter->Driver();
    // Names that are too long are shortened, not refused: 40 characters become 32, and 20
    // characters of a service name become 18.
    ASSERT_TRUE(driver.WriteName(AnsiString(40, 'N')));
    EXPECT_EQ(Seen().Name, AnsiString(32, 'N'));
    ASSERT_TRUE(driver.WriteService(AnsiString(20, 'S')));
    EXPECT_EQ(Seen().Service, AnsiString(18, 'S'));
    const std::size_t before = Seen().Commands.size();
    // The s suffix makes a string that keeps the zero byte and what follows it. A plain literal
    // would end at "AB" and be a valid name.
    EXPECT_FALSE(driver.WriteName("AB\0CD"s));
    EXPECT_FALSE(driver.WriteService("Serial\r"));
    EXPECT_FALSE(driver.SetPin("74\x01"));
    EXPECT_EQ(Seen().Commands.size(), before);
    // An empty PIN is allowed and still sends its command, unlike the refused values above.
    ASSERT_TRUE(driver.SetPin(""));
    EXPECT_EQ(Seen().Commands.back(), 105);
}

TEST_F(Free2MoveAdapter, LostRepliesCostOneTryEach) {
    Open();
    kvsim::Faults faults;
    faults.DropReplies = 1;
    Module.Device.SetFaults(faults);
    EXPECT_TRUE(Adapter->StartConfig(21, 0)); // two tries of 200 ms allowed
    // Two answered pings and one whose reply was dropped.
    EXPECT_EQ(Seen().Pings, 3);
    // The 200 ms tries are for the entry alone; the driver's usual time-out must be back
    // afterwards.
    EXPECT_EQ(Adapter->Driver()->ShortTimeout(), TBTFree2Move::DefaultShortTimeout);
}

TEST_F(Free2MoveAdapter, BatteryModuleLinkIsDroppedFirst) {
    Open();
    // Opening the port may already have raised DTR, so the test looks for a rise beyond this
    // count. Counting also catches a pulse that is over before the line is looked at.
    const int risesBefore = Module.Sim().DtrRises();
    EXPECT_TRUE(Adapter->StartConfig(15, 7));
    // The link is dropped by a DTR pulse: on, then off again.
    EXPECT_TRUE(Module.Sim().WaitFor(
        [&] { return Module.Sim().DtrRises() > risesBefore && !Module.Sim().Dtr(); }, 2000));
}

TEST_F(Free2MoveAdapter, AnAbortDoesNotShortenTheLinkDropPulse) {
    Open();
    const int RisesBefore = Module.Sim().DtrRises();
    kvtest::SteppingClock Clock(25);
    const std::int64_t Start = Clock.NowMs();
    // The abort comes 100 ms into the pulse, which must still last its full 350 ms.
    Clock.OnceAt(Start + 100, [&] { Adapter->SetAbort(true); });
    Adapter->DropLink();
    EXPECT_GE(Clock.NowMs() - Start, 350);
    EXPECT_TRUE(Module.Sim().WaitFor(
        [&] { return Module.Sim().DtrRises() > RisesBefore && !Module.Sim().Dtr(); }, 2000));
}

TEST_F(Free2MoveAdapter, SilentModuleFailsAfterItsTries) {
    Open();
    kvsim::Faults faults;
    faults.Silent = true;
    Module.Device.SetFaults(faults);
    kvtest::FastClock Fast;
    const std::int64_t Start = Fast.Clock().NowMs();
    EXPECT_FALSE(Adapter->StartConfig(21, 0));
    EXPECT_EQ(Seen().Pings, 2);
    // Two tries of 200 ms on the adapter's clock, and no wait beside them.
    EXPECT_GE(Fast.Clock().NowMs() - Start, 400);
    // The margin of 50 ms is less than another try, so neither a third ping nor an extra pause
    // would fit.
    EXPECT_LT(Fast.Clock().NowMs() - Start, 450);
}

TEST_F(Free2MoveAdapter, AbortEndsTheWaitingCommandAtOnce) {
    Open();
    kvsim::Faults faults;
    faults.Silent = true;
    Module.Device.SetFaults(faults);
    // The abort comes inside a wait, 100 ms into the inquiry on the adapter's clock, which moves only while
    // the adapter waits; without the abort the inquiry would wait 32 s.
    platform::TestClock Clock;
    // From here to the end of the test, time is what this clock says, and it moves when the pump
    // below advances it.
    platform::ScopedClock Scoped(Clock);
    std::optional<std::int64_t> AbortedAt;
    int WaitsAfterAbort = 0;
    // Takes the place of the program's message pump. A wait above zero means the adapter is really
    // waiting; zero is just a look at the queue.
    SetMessagePump([&](std::int64_t MaxWaitMs) {
        // Checked before the abort is set further down, so the wait in which the abort happens is
        // not counted, but one begun after it is.
        if (AbortedAt && MaxWaitMs > 0)
            ++WaitsAfterAbort;
        Application->HandleMessage(static_cast<unsigned>(std::min<std::int64_t>(MaxWaitMs, 5)));
        if (!AbortedAt && MaxWaitMs > 0 && Clock.NowMs() >= 100) {
            AbortedAt = Clock.NowMs();
            Adapter->SetAbort(true);
        }
        // Advances the clock for this wait once things have settled, so the simulated time runs
        // without the real wait.
        kvtest::AdvanceWhenSettled(Clock, MaxWaitMs);
    });
    EXPECT_FALSE(Adapter->Scan());
    // The pump refers to locals of this test, so it is removed before an ASSERT can leave the
    // function.
    SetMessagePump(nullptr);
    ASSERT_TRUE(AbortedAt.has_value());
    EXPECT_EQ(WaitsAfterAbort, 0) << "the waiting command ends at the abort";
    EXPECT_TRUE(Adapter->GetAbort());
}

TEST_F(Free2MoveAdapter, VanishedModuleRaisesThePortErrorAndClosesQuietly) {
    Open();
    Module.Sim().Vanish();
    kvtest::PumpFor(50);
    EXPECT_THROW(Adapter->Driver()->Ping(), ESerialPort);
    // Destroyed here and not in the teardown, so that closing a port whose device is gone is
    // itself under test.
    EXPECT_NO_THROW(Adapter.reset());
}

} // namespace
