// The serial port component: opening and closing, settings, transfers and line control.
#include "SerialTestSupport.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "rtl/Stream.h"
#include "support/Eventually.h"
#include "support/ThreadNice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using kvtest::FakeLinePort;
using kvtest::SimulatedDevice;

// Records the handlers that ran, in order.
struct HandlerLog {
    // Each handler appends one entry, a line change with + or - for the state it was given, so
    // comparing the list checks both the order of the handlers and how often each ran.
    std::vector<std::string> Calls;
    // The handlers capture this, so the log has to outlive the port's use of them. Tests declare
    // the log ahead of the port, which is then destroyed first.
    void Attach(TCustomSerialPort& port) {
        port.OnBeforeOpen = [this](TObject*) {
            Calls.push_back("BeforeOpen");
        };
        port.OnAfterOpen = [this](TObject*) {
            Calls.push_back("AfterOpen");
        };
        port.OnBeforeClose = [this](TObject*) {
            Calls.push_back("BeforeClose");
        };
        port.OnAfterClose = [this](TObject*) {
            Calls.push_back("AfterClose");
        };
        port.OnCTSChange = [this](TObject*, bool on) {
            Calls.push_back(on ? "CTS+" : "CTS-");
        };
        port.OnDSRChange = [this](TObject*, bool on) {
            Calls.push_back(on ? "DSR+" : "DSR-");
        };
        port.OnRLSDChange = [this](TObject*, bool on) {
            Calls.push_back(on ? "RLSD+" : "RLSD-");
        };
    }
};

using Calls = std::vector<std::string>;

TEST(SerialPort, OpenAndCloseRunTheirHandlersOnceWithTheLineStates) {
    SimulatedDevice device;
    // Set before the open so that the states reported after it differ: CTS and RLSD on, DSR left
    // off. The device's DCD is the line that the component calls RLSD.
    device.Sim.SetCts(true);
    device.Sim.SetDcd(true);
    HandlerLog log;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    port.SetEvents({});
    log.Attach(port);
    port.Open();
    // The second Open, like the second Close below, must add nothing to the log. The exact
    // comparison would show a repeated handler.
    port.Open();
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(log.Calls, (Calls{"BeforeOpen", "AfterOpen", "CTS+", "DSR-", "RLSD+"}));
    log.Calls.clear();
    port.Close();
    port.Close();
    EXPECT_FALSE(port.Connected());
    // Closing reports all three lines as off, DSR too though it was never on, and does so ahead of
    // BeforeClose.
    EXPECT_EQ(log.Calls, (Calls{"CTS-", "DSR-", "RLSD-", "BeforeClose", "AfterClose"}));
}

TEST(SerialPort, OpenFailuresAreCodeOneWithTheSystemReason) {
    SimulatedDevice device;
    // Keeps the device open through the loop, so the second case meets a port in use: 5 is the
    // Windows code for access denied, while 2 in the first case means that the file was not found.
    TSerialPort holder(nullptr);
    holder.SetPort(device.Name);
    holder.Open();
    const struct {
        std::string Port;
        const char* Message;
    } cases[] = {{"COM255", "Unable to open com port (win error code: 2)"},
                 {device.Name, "Unable to open com port (win error code: 5)"}};
    for (const auto& c : cases) {
        TSerialPort port(nullptr);
        port.SetPort(c.Port);
        try {
            port.Open();
            // Reached only if Open returns. The other checks sit in the catch block, so without
            // this line a port that wrongly opened would get past them.
            ADD_FAILURE() << c.Port << " opened";
        } catch (const ESerialPort& e) {
            EXPECT_EQ(e.Code, 1);
            EXPECT_EQ(e.Message, c.Message);
        }
        EXPECT_FALSE(port.Connected());
    }
    // Closing the holder must give the device back, and the refused attempt must not have kept a
    // hold on it. The later port proves both by opening.
    holder.Close();
    TSerialPort later(nullptr);
    later.SetPort(device.Name);
    EXPECT_NO_THROW(later.Open());
}

TEST(SerialPort, IllegalFramingIsCodeSevenAndLeavesThePortClosedAndFree) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // One and a half stop bits go only with five data bits, and the port still has its default of
    // eight. The system answers with 87, the Windows code for an invalid parameter.
    port.SetStopBits(sbOne5StopBits);
    try {
        port.Open();
        ADD_FAILURE() << "opened";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 7);
        EXPECT_EQ(e.Message, "SetCommState function failed (win error code: 87)");
    }
    EXPECT_FALSE(port.Connected());
    // The same object opens once the setting is legal. Had the failed open kept the device, this
    // one would be refused as in use.
    port.SetStopBits(sbOneStopBit);
    EXPECT_NO_THROW(port.Open());
}

TEST(SerialPort, RatesAndFramingReachTheLineAtOnceWhileOpen) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // The custom rate counts only while the baud rate is brCustom, so both are needed to get
    // 125000 on the line.
    port.SetBaudRate(brCustom);
    port.SetCustomBaudRate(125000);
    port.Open();
    EXPECT_EQ(device.Sim.Line().BaudRate, 125000u);
    port.SetBaudRate(br57600);
    EXPECT_EQ(device.Sim.Line().BaudRate, 57600u);
    port.SetCustomBaudRate(250000); // re-sent, though br57600 still rules
    EXPECT_EQ(device.Sim.Line().BaudRate, 57600u);
    port.SetStopBits(sbTwoStopBits);
    port.Parity()->SetBits(prEven);
    // Stop bits and parity are polled for up to two seconds, where the rate is read directly. Data
    // bits were not touched and must still be 8.
    EXPECT_TRUE(device.Sim.WaitFor(
        [&] {
            const auto line = device.Sim.Line();
            return line.StopBits == 2 && line.Parity == 'E' && line.DataBits == 8;
        },
        2000));
    // After the close the line stays at 57600 although 9600 is set, because a setter reaches the
    // device only through an open port.
    port.Close();
    port.SetBaudRate(br9600);
    EXPECT_EQ(device.Sim.Line().BaudRate, 57600u) << "a closed port only stores";
}

TEST(SerialPort, ChangingThePortNameWhileOpenReopens) {
    SimulatedDevice first, second;
    HandlerLog log;
    TSerialPort port(nullptr);
    port.SetPort(first.Name);
    port.SetEvents({});
    port.Open();
    // Attached after the first open, so the log holds only what the name changes cause.
    log.Attach(port);
    // Giving the port the name it already has must not close and reopen it.
    port.SetPort(first.Name);
    EXPECT_TRUE(log.Calls.empty());
    port.SetPort(second.Name);
    EXPECT_TRUE(port.Connected());
    // The old port's full closing sequence comes first, then the opening sequence on the new one.
    // Neither device has raised a line, so all the states read as off both times.
    EXPECT_EQ(log.Calls, (Calls{"CTS-", "DSR-", "RLSD-", "BeforeClose", "AfterClose", "BeforeOpen",
                                "AfterOpen", "CTS-", "DSR-", "RLSD-"}));
    // Connected and the handlers show only that some port was reopened. The text arriving at the
    // second device shows that it was the right one.
    port.WriteStr("hi");
    EXPECT_EQ(second.Sim.ReadExactly(2, 2000), "hi");
}

TEST(SerialPort, EventThreadSettingsCannotChangeWhileConnected) {
    // Change calls the setter and Changed reads the property back, so one loop can check both the
    // refusal and the missing effect. The values chosen must differ from the defaults, or Changed
    // would hold from the start.
    const struct {
        const char* Name;
        std::function<void(TCustomSerialPort&)> Change;
        std::function<bool(const TCustomSerialPort&)> Changed;
    } cases[] = {
        {"SyncMethod", [](auto& port) { port.SetSyncMethod(smNone); },
         [](const auto& port) {
             return port.SyncMethod() == smNone;
         }},
        {"EventThreadPriority", [](auto& port) { port.SetEventThreadPriority(tpLowest); },
         [](const auto& port) {
             return port.EventThreadPriority() == tpLowest;
         }},
    };
    for (const auto& c : cases) {
        FakeLinePort port;
        port.Open();
        try {
            c.Change(port);
            ADD_FAILURE() << c.Name << " changed";
        } catch (const ESerialPort& e) {
            EXPECT_EQ(e.Code, 14) << c.Name;
            EXPECT_EQ(e.Message, "Cannot set property while connected") << c.Name;
        }
        // The refused setter must leave the old value in place. After Close the very same call
        // goes through, so it is the connection alone that stands in its way.
        EXPECT_FALSE(c.Changed(port)) << c.Name;
        port.Close();
        c.Change(port);
        EXPECT_TRUE(c.Changed(port)) << c.Name;
    }
}

TEST(SerialPort, TheEventThreadRunsAtItsPriority) {
    // The process's own nice value is the baseline, so the test also holds when it is run under
    // nice. From 0 the cases expect 0, 5 and 19; from 16 they expect 16, 19 and 19, as 19 is the
    // highest value there is.
    const int normal = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
    const struct {
        TThreadPriority Priority;
        int Nice;
    } cases[] = {{tpNormal, normal}, {tpLower, std::min(normal + 5, 19)}, {tpIdle, 19}};
    for (const auto& c : cases) {
        FakeLinePort port;
        port.SetEventThreadPriority(c.Priority);
        // The threads that exist before the open. One that shows up afterwards and is not among
        // them is taken for the event thread.
        const auto before = kvtest::ThreadNiceValues();
        port.Open();
        // The event thread sets its own priority as it starts.
        std::vector<int> started;
        kvtest::Eventually([&] {
            // The condition may run several times, so each poll starts from an empty list.
            // Otherwise a thread seen twice would be counted twice and the size would never be 1
            // again.
            started.clear();
            for (const auto& [thread, nice] : kvtest::ThreadNiceValues())
                if (!before.contains(thread))
                    started.push_back(nice);
            return started.size() == 1 && started.front() == c.Nice;
        });
        // Checks the result of the last poll, so when the wait runs out the failure shows the nice
        // values that were found.
        EXPECT_EQ(started, std::vector<int>{c.Nice}) << "priority " << int(c.Priority);
        port.Close();
    }
}

TEST(SerialPort, ControlBlockFollowsTheSettings) {
    FakeLinePort port;
    // An input size of 1025 is stored as 1024. Both limits expected below are a quarter of the
    // stored size: 1024 / 4 = 256.
    port.Buffer()->SetInputSize(1025);
    EXPECT_EQ(port.Buffer()->InputSize(), 1024);
    // Parity checking and replacement are both switched on before the block is expected to carry
    // an error character.
    port.Parity()->SetCheck(true);
    port.Parity()->SetReplace(true);
    port.Parity()->SetReplaceChar('?');
    port.FlowControl()->SetFlowControl(fcHardware);
    // DTR needs a call of its own, because choosing hardware flow control sets CTS and RTS but
    // leaves DTR alone.
    port.FlowControl()->SetControlDTR(dtrEnable);
    port.SetDataBits(dbSeven);
    port.SetEventChar('\r');
    port.Open();
    // The block last handed to the line. The settings were all made before Open, so it shows that
    // they are gathered there and not lost.
    const auto block = port.Line.LastBlock();
    EXPECT_EQ(block.XonLim, 256);
    EXPECT_EQ(block.XoffLim, 256);
    EXPECT_TRUE(block.ErrorCharEnabled);
    EXPECT_EQ(block.ErrorChar, '?');
    EXPECT_TRUE(block.OutxCtsFlow);
    // In the Win32 control block 2 is RTS handshake, which comes from fcHardware, and the 1 below
    // is DTR enabled.
    EXPECT_EQ(block.RtsControl, 2);
    EXPECT_EQ(block.DtrControl, 1);
    EXPECT_EQ(block.ByteSize, 7);
    EXPECT_EQ(block.EventChar, '\r');
    EXPECT_EQ(block.BaudRate, 9600u);
}

TEST(SerialPort, FlowControlSummary) {
    FakeLinePort port;
    auto* flow = port.FlowControl();
    const struct {
        TFlowControl Set;
        TFlowControl Read;
    } cases[] = {{fcHardware, fcHardware}, {fcSoftware, fcSoftware}, {fcNone, fcNone}};
    for (const auto& c : cases) {
        // The summary is worked out from the single flow settings when read, so each preset must
        // set them in a way that reads back as itself.
        flow->SetFlowControl(c.Set);
        EXPECT_EQ(flow->FlowControl(), c.Read);
    }
    flow->SetControlDTR(dtrHandshake);
    flow->SetFlowControl(fcNone);
    EXPECT_EQ(flow->ControlDTR(), dtrHandshake) << "DTR takes no part";
    // RTS simply enabled, without a handshake, matches none of the presets, so the summary turns
    // to fcCustom.
    flow->SetControlRTS(rtsEnable);
    EXPECT_EQ(flow->FlowControl(), fcCustom);
    // Setting fcCustom changes none of the single settings, as it stands for whatever mix is
    // there. RTS therefore stays enabled.
    flow->SetFlowControl(fcCustom);
    EXPECT_EQ(flow->ControlRTS(), rtsEnable);
}

TEST(SerialPort, UpdatesAreBatchedUntilTheLastEndUpdate) {
    FakeLinePort port;
    port.Open();
    // Open configures the line itself, so the count is taken after it and the checks look at the
    // difference.
    const int before = port.Line.ConfigureCount();
    // Were the nesting count to fall to -1 here, the two BeginUpdate calls would bring it to 1 and
    // the first EndUpdate would already apply, which the check after it would catch.
    port.EndUpdate(); // without BeginUpdate: nothing
    port.BeginUpdate();
    port.BeginUpdate();
    port.SetBaudRate(br115200);
    port.SetDataBits(dbSeven);
    port.EndUpdate();
    EXPECT_EQ(port.Line.ConfigureCount(), before);
    port.EndUpdate();
    // Two settings changed but the line was configured once, with the final values.
    EXPECT_EQ(port.Line.ConfigureCount(), before + 1);
    EXPECT_EQ(port.Line.LastBlock().BaudRate, 115200u);
}

TEST(SerialPort, AssigningAWholeSettingsObjectCopiesAndApplies) {
    FakeLinePort port, other;
    other.Timeouts()->SetReadInterval(5);
    other.Timeouts()->SetReadTotalConstant(70);
    other.Parity()->SetBits(prOdd);
    port.Open();
    // Set on an open port, so the parity has to reach the control block at once; there 1 stands
    // for odd.
    port.SetTimeouts(other.Timeouts());
    port.SetParity(other.Parity());
    EXPECT_EQ(port.Timeouts()->ReadInterval(), 5);
    EXPECT_EQ(port.Timeouts()->ReadTotalConstant(), 70);
    EXPECT_EQ(port.Line.LastBlock().Parity, 1);
    // Assign accepts settings objects of other classes at compile time, so a mismatch shows only
    // at run time, as EConvertError.
    EXPECT_THROW(port.Timeouts()->Assign(other.Parity()), EConvertError);
}

TEST(SerialPort, ImmediateReadsReturnWhatIsQueued) {
    FakeLinePort port;
    // An empty event set opens the port without an event thread, so nothing else works on the fed
    // bytes.
    port.SetEvents({});
    port.Open();
    port.Line.Feed("abc");
    char buffer[10];
    // With the default timeouts a read does not wait: it asks for 10 and gets the 3 queued, and
    // then 0 from the empty queue.
    EXPECT_EQ(port.Read(buffer, 10), 3);
    EXPECT_EQ(port.Read(buffer, 10), 0);
    AnsiString text = "untouched";
    // A read of zero characters still empties the text, so old content cannot pass for input.
    EXPECT_EQ(port.ReadStr(text, 0), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(port.WriteStr(""), 0);
    port.Line.Feed("xyz");
    // The text ends up as long as the 3 characters that came, not the 5 asked for.
    EXPECT_EQ(port.ReadStr(text, 5), 3);
    EXPECT_EQ(text, "xyz");
}

TEST(SerialPort, ReadTimeOutsOnTheComponentsClock) {
    FakeLinePort port;
    port.SetEvents({});
    // An interval of 0 keeps the read from returning at once, which leaves the total of 500 as the
    // only limit.
    port.Timeouts()->SetReadInterval(0);
    port.Timeouts()->SetReadTotalConstant(500);
    port.Open();
    PAsync async = nullptr;
    InitAsync(async);
    char buffer[8];
    EXPECT_EQ(port.ReadAsync(buffer, 8, async), 0);
    // The clock is moved by hand, so nothing depends on real time. At 499 the read is pending; two
    // bytes are too few for the eight wanted; the last 1 reaches 500 and ends it.
    port.Line.Advance(499);
    EXPECT_FALSE(port.IsAsyncCompleted(async));
    port.Line.Feed("ab");
    port.Line.Advance(1);
    EXPECT_TRUE(port.IsAsyncCompleted(async));
    // Running out of time is no error for a read: the wait returns the 2 bytes that had come by
    // then.
    EXPECT_EQ(port.WaitForAsync(async), 2);
    // Pairs with InitAsync and sets the caller's pointer back to null.
    DoneAsync(async);
    EXPECT_EQ(async, nullptr);
}

TEST(SerialPort, CloseAbortsPendingReadsAndTheWaitRaisesCodeThree) {
    FakeLinePort port;
    port.SetEvents({});
    // With no interval and no total set, the read stays pending until its 8 bytes come or it is
    // aborted.
    port.Timeouts()->SetReadInterval(0);
    port.Open();
    PAsync async = nullptr;
    InitAsync(async);
    char buffer[8];
    port.ReadAsync(buffer, 8, async);
    EXPECT_FALSE(port.IsAsyncCompleted(async));
    port.Close();
    try {
        // The outcome is kept in the async object, so it can be fetched after the port has closed.
        // The wait raises the read's own code 3, with 995, the Windows code for an aborted
        // operation, as the reason.
        port.WaitForAsync(async);
        ADD_FAILURE() << "no failure";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 3);
        EXPECT_EQ(e.Message, "ReadFile function failed (win error code: 995)");
    }
    // Neither Close nor the failed wait releases the object, so the test still has to.
    DoneAsync(async);
}

TEST(SerialPort, AbortWakesABlockedRead) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    port.SetEvents({});
    port.Timeouts()->SetReadInterval(0);
    port.Open();
    // The abort must come from a second thread because this one is blocked in Read. The 50 ms let
    // the read get under way first.
    auto aborter = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port.AbortAllAsync();
    });
    char buffer[8];
    try {
        port.Read(buffer, 8);
        ADD_FAILURE() << "read ended without the abort";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 3);
    }
    // Waits for the aborting thread and passes on an exception it may have thrown.
    aborter.get();
}

TEST(SerialPort, OperationsOnAClosedPortRaiseTheirCodes) {
    TSerialPort port(nullptr);
    char buffer[4];
    PAsync none = nullptr;
    // Each kind of operation has its own code, checked before anything touches a device. A plain
    // read gives 3, whereas the three asynchronous calls share 4, here with a null async.
    const struct {
        std::function<void()> Call;
        std::int32_t Code;
    } cases[] = {
        {[&] { port.Write("x", 1); }, 2},
        {[&] { port.Read(buffer, 4); }, 3},
        {[&] { port.ReadAsync(buffer, 4, none); }, 4},
        {[&] { port.WaitForAsync(none); }, 4},
        {[&] { port.IsAsyncCompleted(none); }, 4},
        {[&] { port.ClearBuffer(true, true); }, 5},
        {[&] { port.InputCount(); }, 10},
        {[&] { port.Signals(); }, 11},
        {[&] { port.SetDTR(true); }, 12},
        {[&] { port.TransmitChar('x'); }, 13},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << "code " << c.Code << " not raised";
        } catch (const ESerialPort& e) {
            EXPECT_EQ(e.Code, c.Code);
        }
    }
}

TEST(SerialPort, LinesAndBreakReachTheDevice) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // Only DTR is enabled, so after the open the device must see DTR on and RTS off.
    port.FlowControl()->SetControlDTR(dtrEnable);
    port.Open();
    EXPECT_TRUE(device.Sim.WaitFor([&] { return device.Sim.Dtr() && !device.Sim.Rts(); }, 2000));
    // Both lines are turned round from their state after the open. If the two were mixed up, the
    // wait below would not be met.
    port.SetRTS(true);
    port.SetDTR(false);
    port.SetBreak(true);
    EXPECT_TRUE(device.Sim.WaitFor(
        [&] { return !device.Sim.Dtr() && device.Sim.Rts() && device.Sim.BreakOn(); }, 2000));
    // The break has to end before the character goes out, since a line held in break carries no
    // data.
    port.SetBreak(false);
    EXPECT_TRUE(device.Sim.WaitFor([&] { return !device.Sim.BreakOn(); }, 2000));
    port.TransmitChar('!');
    EXPECT_EQ(device.Sim.ReadExactly(1, 2000), "!");
    port.Close();
}

TEST(SerialPort, WaitForEventWithoutAThread) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // The default events start the event thread, which already waits on the port, so a second
    // waiter is turned away with code 20. Reopening with an empty set below runs no thread and
    // frees the call for use.
    port.Open();
    TSerialEvents events = {evRxChar};
    try {
        port.WaitForEvent(events, nullptr, 10);
        ADD_FAILURE() << "waited beside the event thread";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 20);
    }
    port.Close();
    port.SetEvents({});
    port.Open();
    auto writer = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        device.Sim.Write("z");
    });
    // The set is both input and output: it names the events to wait for and returns with those
    // that occurred. The device only writes, so evCTS must be gone from the result.
    events = {evRxChar, evCTS};
    port.WaitForEvent(events, nullptr, 2000);
    EXPECT_EQ(events, TSerialEvents({evRxChar}));
    writer.get();

    SignalEvent stop;
    // Set before the wait, so the call has to return at once with no events although -1 gives it
    // no time limit. If the signal were ignored, the test would hang here.
    stop.Set();
    events = {evCTS};
    port.WaitForEvent(events, &stop, -1);
    EXPECT_TRUE(events.Empty());
    // Filled again because the call before has emptied it. A wait that runs out of time ends like
    // a stopped one, with an empty set and no exception.
    events = {evCTS};
    port.WaitForEvent(events, nullptr, 20);
    EXPECT_TRUE(events.Empty());
}

TEST(SerialPort, WaitForEventOnAVanishedDeviceIsCodeTwentyOne) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    port.SetEvents({});
    port.Open();
    // The 30 ms let the first wait begin before the device goes. That wait must then fail well
    // within its 5000 ms.
    auto vanish = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        device.Sim.Vanish();
    });
    // Both a wait under way and a later one fail; neither reads as a time-out.
    for (const char* when : {"while waiting", "afterwards"}) {
        TSerialEvents events = {evCTS, evRxChar};
        try {
            port.WaitForEvent(events, nullptr, 5000);
            ADD_FAILURE() << when << ": the wait ended with events " << events.Mask();
        } catch (const ESerialPort& e) {
            EXPECT_EQ(e.Code, 21) << when;
            // The system's reason is not tied to one number. It must differ from -1 and be the one
            // quoted in the message.
            EXPECT_NE(e.WinCode, -1) << when;
            EXPECT_EQ(e.Message,
                      "WaitForEvent method failed (win error code: " + std::to_string(e.WinCode) + ")")
                << when;
        }
        // Makes sure that the device is gone before the second pass starts. It runs in both
        // passes, which wait allows, while get could be called only once.
        vanish.wait();
    }
    port.Close();
}

TEST(SerialPort, StateFlagsTellOfOutputHeldByCts) {
    // Output is held when CTS governs it, by its own setting or through the RTS handshake, while
    // CTS is off and bytes are waiting. The last three cases each take away one of these
    // conditions.
    const struct {
        const char* Name;
        bool CtsFlow;
        TRTSFlowControl Rts;
        bool CtsOn;
        bool OutputWaiting;
        TComStateFlags Expected;
    } cases[] = {
        {"held", true, rtsDisable, false, true, {fCtsHold}},
        {"held under the RTS handshake", false, rtsHandshake, false, true, {fCtsHold}},
        {"CTS on", true, rtsDisable, true, true, {}},
        {"no CTS flow control", false, rtsDisable, false, true, {}},
        {"nothing to send", true, rtsDisable, false, false, {}},
    };
    for (const auto& c : cases) {
        SimulatedDevice device;
        TSerialPort port(nullptr);
        port.SetPort(device.Name);
        port.FlowControl()->SetOutCTSFlow(c.CtsFlow);
        port.FlowControl()->SetControlRTS(c.Rts);
        port.Open();
        device.Sim.SetCts(c.CtsOn);
        // The new CTS state may take a moment to show at the port, so it is awaited before output
        // is queued. A case that never gets there ends the test.
        ASSERT_TRUE(kvtest::Eventually([&] { return port.Signals().Contains(csCTS) == c.CtsOn; })) << c.Name;
        // More than the pseudo-terminal takes while the device reads nothing.
        const std::string bytes(c.OutputWaiting ? 256 * 1024 : 0, 'x');
        PAsync write = nullptr;
        InitAsync(write);
        // Written asynchronously, because a blocking write of this size would not return while the
        // device reads nothing.
        port.WriteStrAsync(bytes, write);
        // Confirms that the case is set up as meant, with bytes left in the queue or none, before
        // the flags are judged.
        ASSERT_EQ(port.OutputCount() > 0, c.OutputWaiting) << c.Name;
        EXPECT_EQ(port.StateFlags(), c.Expected) << c.Name;
        // Close comes first so that a write still pending is ended before its async object is
        // released.
        port.Close();
        DoneAsync(write);
    }
}

TEST(SerialPort, InDesignNothingOpensAndSettingsOnlyStore) {
    FakeLinePort port;
    port.SetDesigning(true);
    port.Open();
    EXPECT_FALSE(port.Connected());
    // While designing, Connected is just a stored value: it reads as true with nothing opened, so
    // the sync method can still be set, which a really connected port refuses with code 14.
    port.SetConnected(true);
    EXPECT_TRUE(port.Connected());
    EXPECT_NO_THROW(port.SetSyncMethod(smNone));
    port.SetBaudRate(br115200);
    EXPECT_EQ(port.Line.ConfigureCount(), 0);
    // Close does as little as Open while designing, so the stored flag stays on until it is
    // cleared by SetConnected.
    port.Close();
    EXPECT_TRUE(port.Connected());
    // Cleared while still designing: a run-time close of a port never opened would post a failure that the
    // next test's event loop would show.
    port.SetConnected(false);
    port.SetDesigning(false);
}

TEST(SerialPort, AFormStreamRestoresTheSettingsAndOpensAConnectedPort) {
    SimulatedDevice device;
    TMemoryStream stream;
    {
        TSerialPort port(nullptr);
        port.SetPort(device.Name);
        port.SetBaudRate(br57600);
        port.Parity()->SetBits(prEven);
        port.Timeouts()->SetReadInterval(50);
        port.SetEvents({evRxChar, evCTS});
        port.SetSyncMethod(smWindowSync);
        // Open while it is written, so the stream records it as connected. The end of the block
        // destroys this port and frees the device for the loaded one.
        port.Open();
        WriteComponentToStream(stream, &port);
    }
    // Writing leaves the position at the end, so the stream has to be rewound before it is read.
    stream.SetPosition(0);
    TSerialPort loaded(nullptr);
    ReadComponentFromStream(stream, &loaded);
    EXPECT_TRUE(loaded.Connected());
    EXPECT_EQ(loaded.Port(), device.Name);
    EXPECT_EQ(loaded.Events(), TSerialEvents({evRxChar, evCTS}));
    EXPECT_EQ(loaded.SyncMethod(), smWindowSync);
    EXPECT_EQ(loaded.Timeouts()->ReadInterval(), 50);
    EXPECT_EQ(device.Sim.Line().BaudRate, 57600u);
    EXPECT_TRUE(device.Sim.WaitFor([&] { return device.Sim.Line().Parity == 'E'; }, 2000));
}

} // namespace
