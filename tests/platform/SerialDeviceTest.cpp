// The serial device's transfer and event rules, on an in-memory line with a hand-moved clock so that every
// time limit is hit to the millisecond.
#include "sim/FakeSerialLine.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

namespace {

// How bytes reach the device: at once, or held by the driver while the back-end's thread is busy elsewhere
// (handed over only when the device collects them), or handed over by that thread late, at that moment.
enum class Way { Arrives, Held, HandedOver };

// The read test delivers the bytes in the millisecond AtMs, counted from the start of the read and
// before the device is looked at in that millisecond.
struct Arrival {
    std::uint64_t AtMs;
    std::string Bytes;
    Way How = Way::Arrives;
};

// Total limits end a read in the very millisecond they are reached: 10 ms x 5 bytes + 50 gives
// 100. The interval ends it one millisecond after it is used up: a byte at 5 with an interval of
// 20 gives 26, so a byte 20 ms after the last one is still in time. With a byte held by the driver
// since 10, the read looks there at 26, finds it, counts afresh and ends at 47.
struct ReadCase {
    const char* Name;
    SerialTimeouts Timeouts;
    std::string Queued; // in the queue before the read starts
    std::size_t Count;
    std::vector<Arrival> Arrivals;
    std::int64_t DoneAtMs; // -1: still waiting at the horizon
    // Checked for reads still waiting at the horizon too: a read without limits that got 3 of 10
    // bytes has -1 and 3.
    std::size_t Got;
};

// Keeps the rows of the table short; both write limits stay zero, which sets no bound on writes.
SerialTimeouts Read(std::uint32_t interval, std::uint32_t multiplier, std::uint32_t constant) {
    return {interval, multiplier, constant, 0, 0};
}

// Must stay above every finite DoneAtMs in both tables, the largest being 150, or a correct row
// would be taken for one that waits. A multiplier of 0x40000000 for 4 bytes plus 1 would wrap to 1
// ms in 32 bits and end well inside the horizon; unwrapped it lies far beyond it.
constexpr std::uint64_t HorizonMs = 300;

// Each read time-out rule at its boundary: a rule that fires one millisecond early or late fails.
const ReadCase ReadCases[] = {
    {"ImmediateReturnsWhatIsQueued", Read(MAXDWORD, 0, 0), "abc", 10, {}, 0, 3},
    {"ImmediateReturnsNothingAtOnce", Read(MAXDWORD, 0, 0), "", 10, {{5, "x"}}, 0, 0},
    {"TotalConstantAlone", Read(0, 0, 100), "", 10, {}, 100, 0},
    {"TotalCountsMultiplierPerByte", Read(0, 10, 50), "", 5, {}, 100, 0},
    {"TotalKeepsPartialData", Read(0, 0, 50), "", 10, {{10, "ab"}}, 50, 2},
    {"CountReachedEndsAtOnce", Read(20, 0, 0), "", 3, {{7, "abc"}}, 7, 3},
    {"IntervalStartsAfterFirstByte", Read(20, 0, 0), "", 10, {{5, "a"}}, 26, 1},
    {"IntervalNeverStartsWithoutData", Read(20, 0, 0), "", 10, {}, -1, 0},
    {"IntervalRestartsWithEachByte", Read(20, 0, 0), "", 10, {{5, "a"}, {25, "b"}, {45, "c"}}, 66, 3},
    {"IntervalCountsFromQueuedData", Read(20, 0, 0), "q", 10, {}, 21, 1},
    {"TotalEndsBeforeInterval", Read(50, 0, 30), "", 10, {{10, "a"}}, 30, 1},
    {"IntervalEndsBeforeTotal", Read(5, 0, 100), "", 10, {{10, "a"}}, 16, 1},
    {"MaximumRuleWaitsForFirstByte", Read(MAXDWORD, MAXDWORD, 100), "", 10, {{40, "ab"}}, 40, 2},
    {"MaximumRuleTakesQueuedAtOnce", Read(MAXDWORD, MAXDWORD, 100), "xy", 10, {}, 0, 2},
    {"MaximumRuleTimesOutEmpty", Read(MAXDWORD, MAXDWORD, 100), "", 10, {}, 100, 0},
    {"NoLimitsWaitForever", Read(0, 0, 0), "", 10, {{5, "abc"}}, -1, 3},
    {"HugeMultiplierDoesNotWrap", Read(0, 0x40000000u, 1), "", 4, {}, -1, 0},
    // Bytes the driver took in before the time ran out count, however late its thread hands them over.
    {"TotalTakesWhatTheDriverHeld", Read(0, 0, 50), "", 10, {{10, "ab", Way::Held}}, 50, 2},
    // When the held byte came is not known: the interval counts again from the moment it was found.
    {"IntervalTakesWhatTheDriverHeld", Read(20, 0, 0), "", 10, {{5, "a"}, {10, "b", Way::Held}}, 47, 2},
    {"MaximumRuleTakesWhatWasHeld", Read(MAXDWORD, MAXDWORD, 100), "", 10, {{40, "ab", Way::Held}}, 100, 2},
    {"HeldBytesFillTheReadFirst", Read(0, 0, 50), "", 2, {{10, "abc", Way::Held}}, 50, 2},
    {"HandedOverInTime", Read(0, 0, 50), "", 10, {{10, "a", Way::HandedOver}, {20, "b", Way::Held}}, 50, 2},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; a failure then shows the row's name instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.Name;
}

class SerialReadRule : public testing::TestWithParam<ReadCase> {};

// Plays one row millisecond by millisecond and notes the first one in which the read is complete.
// The loop counter and the line's clock move together, so doneAt is the exact time since
// StartRead.
TEST_P(SerialReadRule, CompletesExactlyOnTime) {
    const auto& c = GetParam();
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetTimeouts(c.Timeouts);
    // Has to come before StartRead: the immediate rule returns what is queued at that moment, and
    // the interval counts from the start when data is already there.
    line.Feed(c.Queued);
    std::string buffer(c.Count, '\0');
    auto transfer = device->StartRead(buffer.data(), c.Count);
    std::int64_t doneAt = -1;
    for (std::uint64_t ms = 0; ms <= HorizonMs && doneAt < 0; ++ms) {
        for (const auto& arrival : c.Arrivals) {
            // An exact match delivers each arrival once, as ms takes each value a single time.
            if (arrival.AtMs != ms)
                continue;
            if (arrival.How == Way::Arrives) {
                line.Feed(arrival.Bytes);
                continue;
            }
            // The bytes now sit in the driver, and the device is not told. Held bytes stay there
            // until the device collects them itself, as it does when a time limit runs out.
            line.Bring(arrival.Bytes);
            if (arrival.How == Way::HandedOver)
                line.HandOver();
        }
        // The look follows the deliveries and precedes the clock step, so bytes that fill the read
        // at 7 ms end it at 7 and not at 8.
        if (device->IsCompleted(*transfer))
            doneAt = std::int64_t(ms);
        else
            line.Advance(1);
    }
    EXPECT_EQ(doneAt, c.DoneAtMs);
    EXPECT_EQ(transfer->Done(), c.Got);
    // Running out of time is not a failure: the read ends with the bytes it has, possibly none,
    // and no error.
    EXPECT_EQ(transfer->Error(), 0);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rules, SerialReadRule, testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each row writes the same ten bytes, so the bound is Multiplier x 10 + Constant.
struct WriteCase {
    const char* Name;
    std::uint32_t Multiplier, Constant;
    // How many bytes the line takes before it stalls; with 4, "0123" goes out and the rest waits
    // for the bound.
    std::size_t Accepting;
    std::int64_t DoneAtMs;
    std::size_t Sent;
};

// In the first row the bound is 100 x 10 + 1000 = 2000 ms, beyond the horizon, so its end at 0 can
// come only from the bytes being taken. Multiplier and constant both zero mean no bound at all, so
// the last row waits on with 3 bytes sent.
const WriteCase WriteCases[] = {
    {"AllTakenAtOnce", 100, 1000, 100, 0, 10},
    {"BoundIsMultiplierTimesCountPlusConstant", 10, 50, 0, 150, 0},
    {"PartialWriteKeepsWhatWent", 0, 40, 4, 40, 4},
    {"NoBoundWaits", 0, 0, 3, -1, 3},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class SerialWriteRule : public testing::TestWithParam<WriteCase> {};

// Nothing changes on the line after the start, so a write that is not complete at once can end
// only by its bound.
TEST_P(SerialWriteRule, CompletesExactlyOnTime) {
    const auto& c = GetParam();
    kvsim::FakeSerialLine line;
    line.SetAccepting(c.Accepting);
    auto device = line.OpenDevice();
    device->SetTimeouts({MAXDWORD, 0, 0, c.Multiplier, c.Constant});
    auto transfer = device->StartWrite("0123456789", 10);
    std::int64_t doneAt = -1;
    for (std::uint64_t ms = 0; ms <= HorizonMs && doneAt < 0; ++ms) {
        if (device->IsCompleted(*transfer))
            doneAt = std::int64_t(ms);
        else
            line.Advance(1);
    }
    EXPECT_EQ(doneAt, c.DoneAtMs);
    EXPECT_EQ(transfer->Done(), c.Sent);
    EXPECT_EQ(line.Sent(), std::string("0123456789").substr(0, c.Sent));
}

INSTANTIATE_TEST_SUITE_P(Rules, SerialWriteRule, testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SerialDevice, TotalTimeOutSaturatesInsteadOfWrapping) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    // (2^32 - 1) x (2^32 + 1) + 2 milliseconds wraps to 1 ms in 64 bits. Nothing arrives, so the short
    // buffer is never written.
    device->SetTimeouts(Read(0, MAXDWORD, 2));
    char buffer[16];
    auto transfer = device->StartRead(buffer, (std::size_t(1) << 32) + 1);
    // Far past the 1 ms that a wrapped limit would give.
    line.Advance(1000);
    EXPECT_FALSE(device->IsCompleted(*transfer));
    // Ends the read while its buffer still exists; the count it was started with is far larger
    // than that buffer.
    device->Purge(PURGE_RXABORT);
}

// The first write gets "ab" out and ends at its bound of 10 ms. Its "cd" must be forgotten then,
// or it would go out ahead of the next write once the line accepts bytes again.
TEST(SerialDevice, TimedOutWriteDropsItsRestAndTheNextWriteGoesOn) {
    kvsim::FakeSerialLine line;
    line.SetAccepting(2);
    auto device = line.OpenDevice();
    device->SetTimeouts({MAXDWORD, 0, 0, 0, 10});
    auto first = device->StartWrite("abcd", 4);
    line.Advance(10);
    ASSERT_TRUE(device->IsCompleted(*first));
    EXPECT_EQ(first->Done(), 2u);
    auto second = device->StartWrite("XY", 2);
    line.SetAccepting(100);
    ASSERT_TRUE(device->IsCompleted(*second));
    EXPECT_EQ(line.Sent(), "abXY");
}

TEST(SerialDevice, WriteCompletesWhenItsBytesLeftTheLine) {
    kvsim::FakeSerialLine line;
    // The driver reports three bytes not yet on the wire, so handing everything over to it is not
    // enough to complete the write.
    line.SetDriverQueued(3);
    auto device = line.OpenDevice();
    device->SetEventMask(EV_TXEMPTY);
    device->SetTimeouts({MAXDWORD, 0, 0, 0, 100});
    auto write = device->StartWrite("abc", 3);
    EXPECT_FALSE(device->IsCompleted(*write));
    EXPECT_EQ(line.Sent(), "abc");
    EXPECT_EQ(device->ClearErrors().OutputQueued, 3u);
    line.SetDriverQueued(0);
    EXPECT_TRUE(device->IsCompleted(*write));
    EXPECT_EQ(write->Done(), 3u);
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_TXEMPTY);

    line.SetDriverQueued(1); // a stalled line: the bound still ends the write
    auto stalled = device->StartWrite("d", 1);
    line.Advance(100);
    EXPECT_TRUE(device->IsCompleted(*stalled));
}

// With no time limits set, only the fourth byte can end this read. The feed may come before or
// after the waiter blocks; the result must be the same.
TEST(SerialDevice, BlockedReadWakesOnDataFromAnotherThread) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetTimeouts(Read(0, 0, 0));
    char buffer[4];
    auto transfer = device->StartRead(buffer, 4);
    auto waiter = std::async(std::launch::async, [&] { return device->Wait(*transfer); });
    line.Feed("wxyz");
    EXPECT_EQ(waiter.get(), 4u);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
}

TEST(SerialDevice, PurgeAbortWakesBlockedTransfersWithAnError) {
    for (auto flag : {PURGE_RXABORT, PURGE_TXABORT}) {
        kvsim::FakeSerialLine line;
        line.SetAccepting(0);
        auto device = line.OpenDevice();
        // All zero means no limit in either direction, and the line accepts nothing, so the purge
        // alone can end the transfer.
        device->SetTimeouts({0, 0, 0, 0, 0});
        char buffer[4];
        auto transfer = flag == PURGE_RXABORT ? device->StartRead(buffer, 4) : device->StartWrite("abcd", 4);
        auto waiter = std::async(std::launch::async, [&] { return device->Wait(*transfer); });
        // This is real time, not the line's clock: it gives the waiter a chance to block and shows
        // that the transfer does not end by itself.
        EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        EXPECT_EQ(device->Purge(flag), 0);
        EXPECT_EQ(waiter.get(), 0u);
        EXPECT_EQ(transfer->Error(), ECANCELED);
    }
}

// On a busy machine the back-end's thread may hand over what the driver held after the read's time ran out,
// before the program looked: those bytes count for the read; bytes that arrive after its end do not.
TEST(SerialDevice, AReadNotYetEndedTakesWhatTheDriverHandsOverLate) {
    for (const bool FromTheDriver : {true, false}) {
        kvsim::FakeSerialLine line;
        auto device = line.OpenDevice();
        device->SetTimeouts(Read(0, 0, 50));
        std::string buffer(10, '\0');
        auto transfer = device->StartRead(buffer.data(), buffer.size());
        // The clock passes the 50 ms limit by 30 ms without the device being told, so the read is
        // overdue but not yet ended when the bytes come.
        line.AdvanceUnnoticed(80);
        if (FromTheDriver) {
            line.Bring("ab");
            line.HandOver();
        } else {
            line.Feed("ab");
        }
        EXPECT_TRUE(device->IsCompleted(*transfer));
        EXPECT_EQ(transfer->Done(), FromTheDriver ? 2u : 0u) << FromTheDriver;
        // Bytes that came after the limit are not lost: they stay queued for a later read.
        EXPECT_EQ(device->ClearErrors().InputQueued, FromTheDriver ? 0u : 2u) << FromTheDriver;
    }
}

// A look at the queue counts what the driver took in, as a driver's own count does.
TEST(SerialDevice, TheQueueCountsWhatTheDriverHolds) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    line.Feed("ab");
    line.Bring("cde");
    EXPECT_EQ(device->ClearErrors().InputQueued, 5u);
    std::string buffer(5, '\0');
    device->SetTimeouts(Read(MAXDWORD, 0, 0));
    // The transfer is a temporary that lives until the end of the full expression, which covers
    // the whole Wait.
    EXPECT_EQ(device->Wait(*device->StartRead(buffer.data(), buffer.size())), 5u);
    EXPECT_EQ(buffer, "abcde");
}

TEST(SerialDevice, PurgeClearEmptiesTheQueueAndTheDriver) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    line.Feed("stale");
    // Shows that the queue really is filled, so the zero further down is the purge's doing.
    EXPECT_EQ(device->ClearErrors().InputQueued, 5u);
    EXPECT_EQ(device->Purge(PURGE_RXCLEAR | PURGE_TXCLEAR), 0);
    EXPECT_EQ(device->ClearErrors().InputQueued, 0u);
    // Both clear flags in one call flush the driver once.
    EXPECT_EQ(line.FlushCount(), 1);
}

TEST(SerialDevice, ReceivedBytesFollowTheControlBlock) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    SerialControlBlock block;
    block.Null = true;
    block.EventChar = '\n';
    ASSERT_EQ(device->SetControlBlock(block), 0);
    device->SetEventMask(EV_RXCHAR | EV_RXFLAG);
    // The explicit length keeps the zero byte, at which a plain literal would end the string. The
    // device drops that byte, so three of the four arrive, and the newline raises EV_RXFLAG beside
    // EV_RXCHAR.
    line.Feed(std::string("a\0b\n", 4));
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_RXCHAR | EV_RXFLAG);
    char buffer[8];
    auto transfer = device->StartRead(buffer, 8);
    EXPECT_EQ(device->Wait(*transfer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
}

TEST(SerialDevice, EventsFollowTheMask) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetEventMask(EV_CTS | EV_BREAK | EV_ERR | EV_TXEMPTY);
    line.Feed("x"); // not in the mask
    line.SetModem(MS_CTS_ON);
    line.SendBreak();
    // One wait returns all pending events of the mask together and clears them, so the next wait
    // reports just the framing error.
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_CTS | EV_BREAK);
    line.ReportErrors(CE_FRAME);
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_ERR);
    // Errors gather until they are asked for: the break is still noted here although its event was
    // taken earlier. Asking clears them, hence the zero that follows.
    EXPECT_EQ(device->ClearErrors().Errors, CE_BREAK | CE_FRAME);
    EXPECT_EQ(device->ClearErrors().Errors, 0u);
    auto write = device->StartWrite("ab", 2);
    EXPECT_EQ(device->Wait(*write), 2u);
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_TXEMPTY);
}

// A wait that ends without an event returns 0, whether the stop event, the time limit or the
// closing of the device ended it.
TEST(SerialDevice, EventWaitEndsByStopTimeoutOrClose) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetEventMask(EV_RXCHAR);

    // Each waiter gets time to block before the test acts.
    SignalEvent stop;
    auto stopped = std::async(std::launch::async, [&] { return device->WaitEvent(&stop, MAXDWORD); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    stop.Set();
    EXPECT_EQ(stopped.get(), 0u);

    auto timed = std::async(std::launch::async, [&] { return device->WaitEvent(nullptr, 50); });
    EXPECT_EQ(timed.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // One millisecond short of the limit. A waiter that started late has an even later limit, so
    // it cannot have ended yet.
    line.Advance(49);
    EXPECT_EQ(timed.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // The waiter may have started late on a loaded machine: move on until its limit has passed.
    for (int ms = 0; ms < 100 && timed.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout;
         ++ms)
        line.Advance(1);
    EXPECT_EQ(timed.get(), 0u);

    // Close may run before the waiter blocks or after; either way the wait must return, as it has
    // no limit of its own.
    auto closed = std::async(std::launch::async, [&] { return device->WaitEvent(nullptr, MAXDWORD); });
    device->Close();
    EXPECT_EQ(closed.get(), 0u);
}

// A test clock moves on only while nothing is on its way: received bytes whose event is not yet handled, or
// bytes not yet sent, hold it; bytes the program leaves in the queue, or reads without their event, do not.
TEST(SerialDevice, SettledOnceEveryEventIsHandledAndEveryByteSent) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetEventMask(EV_RXCHAR);
    EXPECT_TRUE(SerialDevice::AllSettled());

    line.Feed("x");
    EXPECT_FALSE(SerialDevice::AllSettled()) << "an event not yet taken";
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_RXCHAR);
    EXPECT_FALSE(SerialDevice::AllSettled()) << "an event taken, its waiter not yet back";
    // Coming back for the next event is what marks the previous one as handled; the zero limit
    // makes this call return at once.
    EXPECT_EQ(device->WaitEvent(nullptr, 0), 0u);
    EXPECT_TRUE(SerialDevice::AllSettled()) << "the byte is left unread";

    line.Feed("y");
    EXPECT_EQ(device->WaitEvent(nullptr, 0), EV_RXCHAR);
    char read[2];
    device->SetTimeouts(Read(MAXDWORD, 0, 0));
    // Takes both the "x" left from before and the "y", without the waiter having come back.
    EXPECT_EQ(device->Wait(*device->StartRead(read, 2)), 2u);
    EXPECT_TRUE(SerialDevice::AllSettled()) << "the bytes were read while the waiter handled their event";

    line.SetAccepting(1);
    auto write = device->StartWrite("ab", 2);
    EXPECT_FALSE(SerialDevice::AllSettled()) << "a byte still to send";
    // Lets one more byte through, the "b" still outstanding.
    line.SetAccepting(1);
    EXPECT_EQ(device->Wait(*write), 2u);
    EXPECT_TRUE(SerialDevice::AllSettled());

    line.SetAccepting(0);
    write = device->StartWrite("c", 1);
    device->Close();
    EXPECT_TRUE(SerialDevice::AllSettled()) << "a closed device holds nothing";
}

// The loss ends the pending read with the line's error and raises EV_ERR a single time.
TEST(SerialDevice, VanishedDeviceReportsOnceAndFailsTransfers) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    device->SetEventMask(EV_ERR | EV_RXCHAR);
    char buffer[4];
    device->SetTimeouts(Read(0, 0, 0));
    auto pending = device->StartRead(buffer, 4);
    line.Vanish(EIO);
    EXPECT_EQ(device->Wait(*pending), 0u);
    EXPECT_EQ(pending->Error(), EIO);
    EXPECT_EQ(device->WaitEvent(nullptr, MAXDWORD), EV_ERR);
    // Must return at once in spite of the unlimited wait: the clock stands still here, so a device
    // that went on waiting would hang the test.
    EXPECT_EQ(device->WaitEvent(nullptr, MAXDWORD), 0u);
    EXPECT_EQ(device->VanishError(), EIO);
    EXPECT_EQ(device->ClearErrors().Errors, CE_IOE);
    auto later = device->StartRead(buffer, 4);
    // Complete as soon as it is started, with no Wait needed, since nothing can arrive any more.
    EXPECT_TRUE(later->Completed());
    EXPECT_EQ(later->Error(), EIO);
}

TEST(SerialDevice, QueueIsNeverSmallerThanLongRequests) {
    kvsim::FakeSerialLine line;
    auto device = line.OpenDevice();
    ASSERT_EQ(device->SetQueueSizes(256, 256), 0);
    EXPECT_GE(device->InputCapacity(), 64u * 1024);
    const std::string block(5000, 'k');
    // Fed before any read is started, so the queue must hold all 5000 bytes; the 256 asked for
    // could not.
    line.Feed(block);
    std::string buffer(5000, '\0');
    auto transfer = device->StartRead(buffer.data(), buffer.size());
    EXPECT_EQ(device->Wait(*transfer), 5000u);
    EXPECT_EQ(buffer, block);
}

} // namespace
