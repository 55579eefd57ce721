// The serial port's event thread with the application's message loop: which thread runs the handlers, in
// which order, that nothing is delivered to a closed port nor deadlocks its Close, and that a handler's
// exception reaches the application.
#include "SerialTestSupport.h"
#include "framework/Application.h"
#include "framework/GuiThread.h"
#include "support/Eventually.h"
#include "support/ThreadStates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using kvtest::FakeLinePort;
using kvtest::PumpFor;
using kvtest::PumpUntil;
using kvtest::SimulatedDevice;

using Calls = std::vector<std::string>;

// The application exists before any port opens, as in the programs.
using SerialEvents = kvtest::GuiTest;

// Records event handlers with the thread they ran on.
struct EventLog {
    std::mutex Mutex;
    Calls Names;
    std::vector<std::thread::id> Threads;

    void Add(const std::string& name) {
        std::lock_guard lock(Mutex);
        Names.push_back(name);
        Threads.push_back(std::this_thread::get_id());
    }
    std::size_t Size() {
        std::lock_guard lock(Mutex);
        return Names.size();
    }
    void Attach(TCustomSerialPort& port) {
        port.OnError = [this](TObject*, TSerialErrors errors) {
            Add(errors.Contains(ceIO) ? "Error(IO)" : "Error");
        };
        port.OnRxChar = [this, &port](TObject*, int count) {
            AnsiString text;
            port.ReadStr(text, count);
            Add("RxChar(" + text + ")");
        };
        port.OnBreak = [this](TObject*) {
            Add("Break");
        };
        port.OnRing = [this](TObject*) {
            Add("Ring");
        };
        port.OnRxFlag = [this](TObject*) {
            Add("RxFlag");
        };
        port.OnTxEmpty = [this](TObject*) {
            Add("TxEmpty");
        };
    }
};

// Lets the event thread take a first wake-up and block in its hand-over, raises more events meanwhile, and
// returns what one delivery of all of them brought.
Calls DeliverBatch(FakeLinePort& port, EventLog& log) {
    port.Line.SetModem(MS_RING_ON);
    // Woken, the event thread runs until it blocks in its hand-over; a sleep of a fixed time does not see
    // that on a loaded machine.
    EXPECT_TRUE(kvtest::Eventually([] { return kvtest::RunnableOtherThreads() == 0; }, 20000));
    port.Line.SendBreak();
    port.Line.ReportErrors(CE_FRAME);
    port.Line.Feed("b\n");
    EXPECT_TRUE(PumpUntil([&] { return log.Size() >= 5; }));
    PumpFor(30);
    return log.Names;
}

class SerialEventOrder : public kvtest::GuiTest, public testing::WithParamInterface<TSyncMethod> {};

TEST_P(SerialEventOrder, OneWakeUpIsDeliveredInTheFixedOrder) {
    FakeLinePort port;
    port.SetSyncMethod(GetParam());
    port.SetEvents({evRxChar, evBreak, evRing, evError, evRxFlag});
    port.SetEventChar('\n');
    EventLog log;
    log.Attach(port);
    port.Open();
    const auto calls = DeliverBatch(port, log);
    EXPECT_EQ(calls, (Calls{"Ring", "Error", "RxChar(b\n)", "Break", "RxFlag"}));
    for (auto id : log.Threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    port.Close();
}

INSTANTIATE_TEST_SUITE_P(SyncMethods, SerialEventOrder, testing::Values(smThreadSync, smWindowSync));

TEST_F(SerialEvents, UnsynchronisedHandlersRunOnTheEventThread) {
    FakeLinePort port;
    port.SetSyncMethod(smNone);
    EventLog log;
    log.Attach(port);
    port.Open();
    port.Line.SendBreak();
    EXPECT_TRUE(PumpUntil([&] { return log.Size() == 1; }));
    EXPECT_NE(log.Threads[0], std::this_thread::get_id());
    port.Close();
}

TEST_F(SerialEvents, NothingIsDeliveredAfterClose) {
    for (auto method : {smThreadSync, smWindowSync}) {
        FakeLinePort port;
        port.SetSyncMethod(method);
        EventLog log;
        log.Attach(port);
        port.OnRxChar = [&](TObject*, int) {
            log.Add("RxChar");
        };
        port.Open();
        port.Line.Feed("x");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        port.Close();
        PumpFor(30);
        // The hand-over on its way when Close began may still run during Close, but never after it.
        const auto during = log.Size();
        port.Line.Feed("y");
        PumpFor(30);
        EXPECT_EQ(log.Size(), during);
    }
}

TEST_F(SerialEvents, AHandlerMayCloseItsPort) {
    for (auto method : {smThreadSync, smWindowSync, smNone}) {
        FakeLinePort port;
        port.SetSyncMethod(method);
        std::atomic<int> ran{0};
        port.OnRxChar = [&](TObject*, int) {
            ++ran;
            port.Close();
        };
        port.OnBreak = [&](TObject*) {
            ++ran;
        };
        port.Open();
        port.Line.Feed("x");
        port.Line.SendBreak();
        EXPECT_TRUE(PumpUntil([&] { return !port.Connected(); })) << method;
        PumpFor(30);
        EXPECT_LE(ran.load(), 2);
    }
}

// One wake-up brings a received byte and the event character: the character's hand-over is on its way while
// the first one's handler closes the port, and Close delivers it before it returns.
TEST_F(SerialEvents, AHandOverOnItsWayIsDeliveredDuringClose) {
    FakeLinePort port;
    port.SetSyncMethod(smWindowSync);
    port.SetEventChar('\n');
    Calls log;
    port.OnRxChar = [&](TObject*, int count) {
        AnsiString text;
        port.ReadStr(text, count);
        log.push_back("RxChar");
        port.Close();
        log.push_back("Closed");
    };
    port.OnRxFlag = [&](TObject*) {
        log.push_back("RxFlag");
    };
    port.Open();
    port.Line.Feed("x\n");
    EXPECT_TRUE(PumpUntil([&] { return !port.Connected(); }));
    EXPECT_EQ(log, (Calls{"RxChar", "RxFlag", "Closed"}));
}

TEST_F(SerialEvents, WithoutEventsNoThreadRuns) {
    FakeLinePort port;
    port.SetEvents({});
    int rx = 0;
    port.OnRxChar = [&](TObject*, int) {
        ++rx;
    };
    port.Open();
    port.Line.Feed("x");
    PumpFor(30);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(port.InputCount(), 1);
}

TEST_F(SerialEvents, RxCharCountsWhatIsQueuedWhenItRuns) {
    FakeLinePort port;
    std::vector<int> counts;
    port.OnRxChar = [&](TObject*, int count) {
        counts.push_back(count);
    };
    port.Open();
    port.Line.Feed("abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    port.Line.Feed("de"); // arrives while the first hand-over waits
    EXPECT_TRUE(PumpUntil([&] { return !counts.empty(); }));
    PumpFor(30);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0], 5) << "the handler reads nothing, so every later wake-up sees the same bytes";
}

TEST_F(SerialEvents, WithoutTriggerTheComponentReadsForRxBuf) {
    FakeLinePort port;
    port.SetTriggersOnRxChar(false);
    std::string got;
    int rxChar = 0;
    port.OnRxBuf = [&](TObject*, const void* buffer, int count) {
        got.append(static_cast<const char*>(buffer), std::size_t(count));
    };
    port.OnRxChar = [&](TObject*, int) {
        ++rxChar;
    };
    port.Open();
    port.Line.Feed("hello");
    EXPECT_TRUE(PumpUntil([&] { return got == "hello"; }));
    EXPECT_EQ(rxChar, 0);
    EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(SerialEvents, WindowHandOverOfOneEventSendsOnlyThatEvent) {
    FakeLinePort port;
    port.SetSyncMethod(smWindowSync);
    EventLog log;
    log.Attach(port);
    Calls lines;
    port.OnRLSDChange = [&](TObject*, bool on) {
        lines.push_back(on ? "RLSD+" : "RLSD-");
    };
    port.Open();
    lines.clear();
    port.Line.SetModem(MS_RING_ON);
    EXPECT_TRUE(PumpUntil([&] { return log.Size() == 1; }));
    port.Line.SetModem(MS_RING_ON | MS_RLSD_ON);
    EXPECT_TRUE(PumpUntil([&] { return lines.size() == 1; }));
    PumpFor(30);
    EXPECT_EQ(log.Names, Calls{"Ring"});
    EXPECT_EQ(lines, Calls{"RLSD+"});
    port.WindowMethod(TCustomSerialPort::SerialMessage, EV_RING);
    EXPECT_EQ(log.Size(), 2u);
    port.Close();
    port.WindowMethod(TCustomSerialPort::SerialMessage, EV_RING);
    EXPECT_EQ(log.Size(), 2u) << "a hand-over reaching a closed port does nothing";
}

TEST_F(SerialEvents, HandlerExceptionsReachTheApplicationAndTheProgramGoesOn) {
    std::vector<std::string> shown;
    Application->OnException = [&](TObject*, Exception& e) {
        shown.push_back(e.Message);
    };
    for (auto method : {smThreadSync, smWindowSync, smNone}) {
        FakeLinePort port;
        port.SetSyncMethod(method);
        port.OnBreak = [](TObject*) {
            throw Exception("boom");
        };
        port.Open();
        port.Line.SendBreak();
        EXPECT_TRUE(PumpUntil([&] { return shown.size() == 1; })) << method;
        port.Line.SendBreak();
        EXPECT_TRUE(PumpUntil([&] { return shown.size() == 2; })) << "the thread goes on";
        EXPECT_EQ(shown, (std::vector<std::string>{"boom", "boom"}));
        port.Close();
        shown.clear();
    }
    Application->OnException = nullptr;
}

// A handler on the event thread calls the GUI thread while the GUI thread, not handling messages, closes the
// port: Close's wait for the thread serves the call.
TEST_F(SerialEvents, CloseServesCallsOfAnUnsynchronisedHandler) {
    FakeLinePort port;
    port.SetSyncMethod(smNone);
    std::atomic<bool> entered{false};
    int guiCalls = 0;
    port.OnRxChar = [&](TObject*, int) {
        entered = true;
        RunSynchronized([&] { ++guiCalls; });
    };
    port.Open();
    port.Line.Feed("x");
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(guiCalls, 1);
}

TEST_F(SerialEvents, CtsChangesReachTheHandlerFromTheDevice) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    port.SetSyncMethod(smWindowSync);
    std::vector<bool> cts;
    port.OnCTSChange = [&](TObject*, bool on) {
        cts.push_back(on);
    };
    port.Open();
    device.Sim.SetCts(true);
    EXPECT_TRUE(PumpUntil([&] { return cts.size() == 2; }));
    EXPECT_EQ(cts, (std::vector<bool>{false, true}));
    port.Close();
}

TEST_F(SerialEvents, VanishedDeviceIsReportedOnceAndCloseStillWorks) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    EventLog log;
    log.Attach(port);
    port.Open();
    device.Sim.Vanish();
    EXPECT_TRUE(PumpUntil([&] { return log.Size() >= 1; }));
    // The window's loop runs between the looks; the port's thread must be found asleep in most of them.
    EXPECT_LE(
        kvtest::LooksFindingARunnableThread(30, std::chrono::milliseconds(10),
                                            [](std::chrono::milliseconds ms) { PumpFor(int(ms.count())); }),
        5)
        << "nothing spins once the device is gone";
    EXPECT_EQ(log.Names, Calls{"Error(IO)"});
    EXPECT_NO_THROW(port.Close());
    EXPECT_FALSE(port.Connected());
}

} // namespace
