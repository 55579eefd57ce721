// The terminal back-end on real pseudo-terminals, with the simulated device at the far end.
#include "platform/Clock.h"
#include "platform/SerialPorts.h"
#include "sim/SimPort.h"
#include "support/TempDir.h"
#include "support/ThreadStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

// For opens that may fail: the reason is left to the caller to check. The overload below is for
// opens that must succeed.
std::unique_ptr<SerialDevice> OpenDevice(const std::string& path, int& error) {
    return OpenSerialDevice(path, error);
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed open the
// caller still gets whatever pointer came back.
std::unique_ptr<SerialDevice> OpenDevice(const std::string& path) {
    int error = 0;
    auto device = OpenSerialDevice(path, error);
    EXPECT_EQ(error, 0);
    return device;
}

// The last case depends on holder still having the simulated port open, so a second open gives
// EBUSY. Dropping holder afterwards shows that the port is released with the device object.
TEST(SerialTermios, OpenFailuresCarryTheSystemReason) {
    kvtest::TempDir dir;
    std::ofstream(dir.Path("plain")) << "x";
    kvsim::SimPort sim;
    auto holder = OpenDevice(sim.Path());
    const struct {
        std::string Path;
        int Error;
    } cases[] = {{dir.Path("missing"), ENOENT},
                 {dir.Path("plain"), ENOTTY},
                 {"/dev/null", ENOTTY},
                 {sim.Path(), EBUSY}};
    for (const auto& c : cases) {
        int error = 0;
        EXPECT_EQ(OpenDevice(c.Path, error), nullptr) << c.Path;
        EXPECT_EQ(error, c.Error) << c.Path;
    }
    holder.reset();
    EXPECT_NE(OpenDevice(sim.Path()), nullptr) << "free again once the holder closed";
}

// Parity codes 0 to 4 show at the far end as N, O, E, M and S. StopBits 1 is accepted with 5 data
// bits and seen there as two stop bits, but refused with 8; StopBits 2 is accepted with 8 and
// refused with 5.
TEST(SerialTermios, FramingReachesTheLineOrIsRefused) {
    const struct {
        std::uint8_t ByteSize, Parity, StopBits;
        int Error;
        char SeenParity;
        int SeenStop;
    } cases[] = {
        {8, 0, 0, 0, 'N', 1},    {7, 2, 0, 0, 'E', 1},    {8, 1, 2, 0, 'O', 2},    {8, 3, 0, 0, 'M', 1},
        {6, 4, 0, 0, 'S', 1},    {5, 0, 1, 0, 'N', 2},    {8, 0, 1, EINVAL, 0, 0}, {5, 0, 2, EINVAL, 0, 0},
        {4, 0, 0, EINVAL, 0, 0}, {9, 0, 0, EINVAL, 0, 0}, {8, 5, 0, EINVAL, 0, 0},
    };
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    for (const auto& c : cases) {
        SerialControlBlock block;
        block.ByteSize = c.ByteSize;
        block.Parity = c.Parity;
        block.StopBits = c.StopBits;
        EXPECT_EQ(device->SetControlBlock(block), c.Error)
            << int(c.ByteSize) << int(c.Parity) << int(c.StopBits);
        // A refused block has no framing of its own to look for at the far end.
        if (c.Error)
            continue;
        EXPECT_TRUE(sim.WaitFor(
            [&] {
                // One snapshot serves all three comparisons, so they cannot mix two different
                // settings.
                const auto line = sim.Line();
                return line.DataBits == c.ByteSize && line.Parity == c.SeenParity &&
                       line.StopBits == c.SeenStop;
            },
            2000))
            << int(c.ByteSize) << c.SeenParity << c.SeenStop;
    }
}

// The far end is read right after SetControlBlock, without WaitFor, so the rate must have arrived
// by the time the call returns. 125000 and 256000 have no termios speed constant, and the list
// moves between such rates and standard ones.
TEST(SerialTermios, AnyRateReachesTheLineAtOnce) {
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    for (std::uint32_t rate : {9600u, 125000u, 57600u, 110u, 256000u}) {
        SerialControlBlock block;
        block.BaudRate = rate;
        ASSERT_EQ(device->SetControlBlock(block), 0);
        EXPECT_EQ(sim.Line().BaudRate, rate);
    }
}

TEST(SerialTermios, BytesPassUnchangedBothWays) {
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    ASSERT_EQ(device->SetControlBlock({}), 0);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    all += "\xFF\xFF\x00\xFF\x00\x00"; // what the kernel's own marks look like
    // Where the kernel marks received bytes it doubles each 0xFF, so this run can take up twice
    // its length on the way in.
    all.append(5000, '\xFF');

    // Started but not waited for, so that this same thread can act as the reader at the far end.
    // The buffer must stay unchanged until Wait returns.
    auto write = device->StartWrite(all.data(), all.size());
    EXPECT_EQ(sim.ReadExactly(all.size(), 2000), all);
    EXPECT_EQ(device->Wait(*write), all.size());

    // The third number limits the whole read to 2000 ms, so lost bytes make the test fail instead
    // of hang.
    device->SetTimeouts({0, 0, 2000, 0, 0});
    std::string back(all.size(), '\0');
    auto read = device->StartRead(back.data(), back.size());
    sim.Write(all);
    EXPECT_EQ(device->Wait(*read), all.size());
    EXPECT_EQ(back, all);
}

TEST(SerialTermios, ReadTimeOutsHoldOnARealLine) {
    // The device keeps the clock it opened with: here one that moves only by hand, so that each deadline
    // shows to the millisecond whatever the machine's load.
    platform::TestClock clock;
    platform::ScopedClock installed(clock);
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    char buffer[16];
    // Moves the hand-driven clock first and then asks, so the answer holds for exactly that
    // moment.
    const auto completedAfter = [&](SerialTransfer& read, std::int64_t ms) {
        clock.AdvanceMs(ms);
        return device->IsCompleted(read);
    };

    // Only what is there already, without waiting.
    device->SetTimeouts({MAXDWORD, 0, 0, 0, 0});
    EXPECT_TRUE(device->IsCompleted(*device->StartRead(buffer, 16)));

    // The interval counts from the last byte that came.
    device->SetTimeouts({20, 0, 1000, 0, 0});
    auto read = device->StartRead(buffer, 16);
    sim.Write("abc");
    // The bytes still travel in real time while the device's clock stands still, hence up to 400
    // looks 5 ms apart. The interval cannot run out meanwhile.
    for (int look = 0; look < 400 && !device->IsCompleted(*read) && read->Done() < 3; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(read->Done(), 3u);
    // The interval must be exceeded, not just reached: with 20 the read is still open at 20 ms and
    // ends at 21. The total time-out further down ends its read on reaching 100.
    EXPECT_FALSE(completedAfter(*read, 20));
    EXPECT_TRUE(completedAfter(*read, 1));
    // A read ended by its interval reports the 3 bytes that came, not the 16 asked for.
    EXPECT_EQ(device->Wait(*read), 3u);

    // Nothing comes: the total time-out ends the read, not before.
    device->SetTimeouts({0, 0, 100, 0, 0});
    read = device->StartRead(buffer, 16);
    EXPECT_FALSE(completedAfter(*read, 99));
    EXPECT_TRUE(completedAfter(*read, 1));
    EXPECT_EQ(device->Wait(*read), 0u);
}

// The program takes bytes straight from the driver when a read's time is up or it counts the queue, while
// the back-end's thread reads on: every byte still comes once and in its place.
TEST(SerialTermios, BytesTakenByTwoReadersKeepTheirOrder) {
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    ASSERT_EQ(device->SetControlBlock({}), 0);
    std::string sent;
    // Multiples of 7 alone would repeat every 256 bytes and hide a lost or swapped block. Adding i
    // / 256 shifts each block by one: position 0 holds 0, position 256 holds 1793, which is 1 as a
    // byte.
    for (int i = 0; i < 40000; ++i)
        sent += char(i * 7 + i / 256);
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 100)
            sim.Write(sent.substr(at, 100));
    });
    // With a total of 1 ms many reads can run out of time while bytes are arriving, which is when
    // both readers take from the driver.
    device->SetTimeouts({0, 0, 1, 0, 0});
    std::string got;
    // Ends the loop after a minute if bytes are lost, since got would then never reach the full
    // length.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got.size() < sent.size() && std::chrono::steady_clock::now() < guard) {
        device->ClearErrors();
        char buffer[64];
        // Wait gives the number of bytes read, so only the filled part of buffer is appended, and
        // nothing when the read timed out empty.
        got.append(buffer, device->Wait(*device->StartRead(buffer, sizeof buffer)));
    }
    writer.join();
    // Compared as a plain truth value so that a failure prints the position of the first
    // difference and not 40000 bytes.
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes, first difference at "
                             << std::mismatch(got.begin(), got.end(), sent.begin(), sent.end()).first -
                                    got.begin();
}

TEST(SerialTermios, LinesTravelThroughTheSideChannel) {
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    // The mask is set before any line moves, as WaitEvent is expected to report these events
    // below.
    device->SetEventMask(EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_BREAK | EV_ERR);
    SerialControlBlock block;
    block.DtrControl = 1;
    block.RtsControl = 0;
    ASSERT_EQ(device->SetControlBlock(block), 0);
    EXPECT_TRUE(sim.WaitFor([&] { return sim.Dtr() && !sim.Rts(); }, 2000));
    ASSERT_EQ(device->Escape(SerialEscape::SetRts), 0);
    ASSERT_EQ(device->Escape(SerialEscape::SetBreak), 0);
    EXPECT_TRUE(sim.WaitFor([&] { return sim.Rts() && sim.BreakOn(); }, 2000));
    ASSERT_EQ(device->Escape(SerialEscape::ClrBreak), 0);
    EXPECT_TRUE(sim.WaitFor([&] { return !sim.BreakOn(); }, 2000));

    // Each step causes one event and must get back exactly that bit, so an event still pending
    // from the step before would show as a wrong value.
    const struct {
        std::function<void()> Act;
        std::uint32_t Event;
    } steps[] = {
        {[&] { sim.SetCts(true); }, EV_CTS},  {[&] { sim.SetDsr(true); }, EV_DSR},
        {[&] { sim.SetDcd(true); }, EV_RLSD}, {[&] { sim.SetRing(true); }, EV_RING},
        {[&] { sim.SendBreak(); }, EV_BREAK}, {[&] { sim.SendErrors(CE_FRAME); }, EV_ERR},
    };
    for (const auto& step : steps) {
        step.Act();
        EXPECT_EQ(device->WaitEvent(nullptr, 2000), step.Event);
    }
    std::uint32_t modem = 0;
    ASSERT_EQ(device->ModemStatus(modem), 0);
    EXPECT_EQ(modem, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON | MS_RING_ON);
    // Nothing has called ClearErrors until here, so the break and the framing error of the last
    // two steps are reported together.
    EXPECT_EQ(device->ClearErrors().Errors, CE_BREAK | CE_FRAME);
}

TEST(SerialTermios, PlainPseudoTerminalHasNoLinesButWorks) {
    kvsim::SimPort sim(false);
    auto device = OpenDevice(sim.Path());
    // Starts at 1 so that the 0 expected below proves that ModemStatus wrote the value.
    std::uint32_t modem = 1;
    EXPECT_EQ(device->ModemStatus(modem), 0);
    EXPECT_EQ(modem, 0u);
    EXPECT_EQ(device->Escape(SerialEscape::SetDtr), 0);
}

TEST(SerialTermios, VanishedDeviceEndsWithoutSpinning) {
    kvsim::SimPort sim;
    auto device = OpenDevice(sim.Path());
    device->SetEventMask(EV_ERR | EV_RXCHAR);
    // All zero means no time-out, so only the loss of the device can end the read.
    device->SetTimeouts({0, 0, 0, 0, 0});
    char buffer[4];
    auto read = device->StartRead(buffer, 4);
    sim.Vanish();
    EXPECT_EQ(device->Wait(*read), 0u);
    EXPECT_NE(read->Error(), 0);
    EXPECT_EQ(device->WaitEvent(nullptr, 2000), EV_ERR);
    // The loss is reported as an event once; a second wait returns no event.
    EXPECT_EQ(device->WaitEvent(nullptr, 2000), 0u);
    EXPECT_NE(device->VanishError(), 0);
    // Nothing spins once the device is gone: no thread of the device is found running in most of 30 looks.
    EXPECT_LE(kvtest::LooksFindingARunnableThread(30, std::chrono::milliseconds(10)), 5);
    device->Close();
}

} // namespace
