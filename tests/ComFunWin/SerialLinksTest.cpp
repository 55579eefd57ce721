// Links: registration, what each port event tells the links and in which order, received bytes read once for
// every link that takes them, and the port seen as a stream.
#include "ComFunWin/SerialStream.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using kvtest::FakeLinePort;
using kvtest::PumpUntil;
using kvtest::SimulatedDevice;
using Calls = std::vector<std::string>;

using SerialLinks = kvtest::GuiTest;

// A link that logs every slot ("Conn+", "TxBuf(ab)" ...), and the port handlers beside it.
struct LoggingLink {
    TSerialLink Link;
    Calls Log;
    // Guards Log, so that a slot called on another thread can add to it while a test looks. A
    // mutex cannot be copied or moved, so neither can the link, which keeps the captured this
    // valid.
    std::mutex Mutex;

    void Add(const std::string& s) {
        std::lock_guard lock(Mutex);
        Log.push_back(s);
    }
    // Hands over the log and empties it under one lock, so no call is lost between the two and the
    // next Taken holds only later calls.
    Calls Taken() {
        std::lock_guard lock(Mutex);
        return std::exchange(Log, {});
    }
    explicit LoggingLink(bool takesBytes = false) {
        // Makes a handler for an on/off slot. It keeps only the pointer to the name, so the name
        // must outlive the link, as a literal does.
        auto signal = [this](const char* name) {
            return [this, name](TObject*, bool on) {
                Add(std::string(name) + (on ? "+" : "-"));
            };
        };
        Link.OnLinkConn = signal("Conn");
        Link.OnLinkCTS = signal("CTS");
        Link.OnLinkDSR = signal("DSR");
        Link.OnLinkRLSD = signal("RLSD");
        Link.OnLinkTx = signal("Tx");
        Link.OnLinkRx = signal("Rx");
        Link.OnLinkRing = [this](TObject*) {
            Add("Ring");
        };
        Link.OnLinkTxEmpty = [this](TObject*) {
            Add("TxEmpty");
        };
        Link.OnLinkRxFlag = [this](TObject*) {
            Add("RxFlag");
        };
        Link.OnLinkTxBuf = [this](TObject*, const void* b, int n) {
            Add("TxBuf(" + std::string(static_cast<const char*>(b), std::size_t(n)) + ")");
        };
        // Having this slot set is what makes a link a byte taker, so a watcher leaves it unset; a
        // handler that did nothing would still count.
        if (takesBytes)
            Link.OnLinkRxBuf = [this](TObject*, const void* b, int n) {
                Add("RxBuf(" + std::string(static_cast<const char*>(b), std::size_t(n)) + ")");
            };
    }
};

TEST(SerialLinkRegistration, TwiceOrUnknownIsCode18AndByteTakersTurnTheTriggerOff) {
    TSerialPort port(nullptr);
    LoggingLink watcher, taker(true);
    port.RegisterLink(&watcher.Link);
    // HasLink tells of links that take bytes, so a registered watcher does not change it.
    EXPECT_FALSE(port.HasLink());
    EXPECT_TRUE(port.TriggersOnRxChar());
    try {
        port.RegisterLink(&watcher.Link);
        FAIL() << "registered twice";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 18);
        EXPECT_EQ(e.Message, "Link (un)registration failed");
    }
    port.RegisterLink(&taker.Link);
    EXPECT_TRUE(port.HasLink());
    EXPECT_FALSE(port.TriggersOnRxChar());
    try {
        port.SetTriggersOnRxChar(true);
        FAIL() << "trigger set while a link takes the bytes";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 22);
    }
    port.UnRegisterLink(&taker.Link);
    // With the last byte taker gone the trigger is on again, without a call to set it.
    EXPECT_TRUE(port.TriggersOnRxChar());
    EXPECT_THROW(port.UnRegisterLink(&taker.Link), ESerialPort);
    port.UnRegisterLink(&watcher.Link);
}

TEST_F(SerialLinks, OpenAndCloseTellTheLinksBeforeTheHandlers) {
    SimulatedDevice device;
    // Raised before the port opens, so that Open itself has a CTS signal to report.
    device.Sim.SetCts(true);
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // With no events there is no event thread: all the calls logged come from Open and Close
    // themselves, in a fixed order.
    port.SetEvents({});
    LoggingLink link;
    port.RegisterLink(&link.Link);
    port.OnAfterOpen = [&](TObject*) {
        link.Add("AfterOpen");
    };
    port.OnCTSChange = [&](TObject*, bool on) {
        link.Add(on ? "OnCTS+" : "OnCTS-");
    };
    port.OnAfterClose = [&](TObject*) {
        link.Add("AfterClose");
    };
    port.Open();
    // Each signal goes to the link and then to its own handler, so OnCTS+ comes before DSR-.
    EXPECT_EQ(link.Taken(), (Calls{"Conn+", "AfterOpen", "CTS+", "OnCTS+", "DSR-", "RLSD-"}));
    port.Close();
    // On Close the links hear all three line signals go off, even DSR and RLSD, which never were
    // on, and only then does the CTS handler run.
    EXPECT_EQ(link.Taken(), (Calls{"CTS-", "DSR-", "RLSD-", "OnCTS-", "Conn-", "AfterClose"}));
    port.UnRegisterLink(&link.Link);
}

TEST_F(SerialLinks, WritesAndLineEventsReachTheLinks) {
    FakeLinePort port;
    port.SetEvents({evTxEmpty, evRing, evCTS, evRxFlag, evRxChar});
    port.SetEventChar('!');
    LoggingLink link;
    port.RegisterLink(&link.Link);
    port.Open();
    // Drops what Open reported, so that the next log starts with the write.
    link.Taken();
    EXPECT_EQ(port.WriteStr("ab"), 2);
    // Both are there without pumping messages: the link is told within the write itself.
    EXPECT_EQ(link.Taken(), (Calls{"Tx+", "TxBuf(ab)"}));
    // Waits for the first entry only; Tx- and TxEmpty belong to one delivery, so both are there
    // once the pump returns.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(link.Mutex);
        return !link.Log.empty();
    }));
    EXPECT_EQ(link.Taken(), (Calls{"Tx-", "TxEmpty"}));
    port.Line.SetModem(MS_RING_ON | MS_CTS_ON);
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(link.Mutex);
        return link.Log.size() >= 2;
    }));
    EXPECT_EQ(link.Taken(), (Calls{"Ring", "CTS+"}));
    port.Line.Feed("x!");
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(link.Mutex);
        return link.Log.size() >= 2;
    }));
    // No Rx- follows, because nothing reads the two bytes and the queue stays filled.
    EXPECT_EQ(link.Taken(), (Calls{"Rx+", "RxFlag"}));
    port.Close();
    port.UnRegisterLink(&link.Link);
}

TEST_F(SerialLinks, ReceivedBytesAreReadOnceForEveryLinkThatTakesThem) {
    FakeLinePort port;
    port.SetEvents({evRxChar});
    LoggingLink watcher, first(true), second(true);
    // All three are registered before Open, and only two of them take bytes.
    for (auto* l : {&watcher, &first, &second})
        port.RegisterLink(&l->Link);
    std::string rxBuf;
    int rxChar = 0;
    port.OnRxBuf = [&](TObject*, const void* b, int n) {
        rxBuf.append(static_cast<const char*>(b), std::size_t(n));
    };
    port.OnRxChar = [&](TObject*, int) {
        ++rxChar;
    };
    port.Open();
    for (auto* l : {&watcher, &first, &second})
        l->Taken();
    port.Line.Feed("data");
    ASSERT_TRUE(PumpUntil([&] { return rxBuf == "data"; }));
    EXPECT_EQ(watcher.Taken(), (Calls{"Rx+", "Rx-"}));
    // Rx- comes before the bytes: the queue is read empty first, then what was read is handed to
    // each taker.
    EXPECT_EQ(first.Taken(), (Calls{"Rx+", "Rx-", "RxBuf(data)"}));
    EXPECT_EQ(second.Taken(), (Calls{"Rx+", "Rx-", "RxBuf(data)"}));
    // The byte takers have turned the trigger off, so OnRxChar stays silent although OnRxBuf gets
    // the bytes too.
    EXPECT_EQ(rxChar, 0);
    port.Close();
    for (auto* l : {&watcher, &first, &second})
        port.UnRegisterLink(&l->Link);
}

// A completed read looks at the queue, links or not, and that look takes the line errors pending.
TEST_F(SerialLinks, ACompletedReadTakesThePendingLineErrors) {
    FakeLinePort port;
    // Without events no thread looks at the line, so only the read can take the errors.
    port.SetEvents({});
    port.Open();
    port.Line.Feed("ab");
    port.Line.ReportErrors(CE_FRAME);
    char bytes[2];
    EXPECT_EQ(port.Read(bytes, 2), 2);
    // Empty because the read has already taken the framing error; a second look finds nothing
    // pending.
    EXPECT_TRUE(port.LastErrors().Empty());
    port.Close();
}

TEST_F(SerialLinks, AStreamReadsAndWritesThePort) {
    SimulatedDevice device;
    TSerialPort port(nullptr);
    port.SetPort(device.Name);
    // A read waits at most 500 ms in all. The interval of 0 set next means that a pause between
    // two bytes does not end it early.
    port.Timeouts()->SetReadTotalConstant(500);
    port.Timeouts()->SetReadInterval(0);
    port.Open();
    TSerialStream stream(&port);
    stream.WriteBuffer("ping", 4);
    EXPECT_EQ(device.Sim.ReadExactly(4, 1000), "ping");
    device.Sim.Write("pong");
    char reply[4] = {};
    stream.ReadBuffer(reply, 4);
    EXPECT_EQ(std::string(reply, 4), "pong");
    // A port has no position, so asking for 10 still gives 0.
    EXPECT_EQ(stream.Seek(10, TSeekOrigin::soBeginning), 0);
    // Nothing more comes: the time-out ends the read short, which a stream reports as a read error.
    EXPECT_THROW(stream.ReadBuffer(reply, 1), EReadError);
    port.Close();
}

} // namespace
