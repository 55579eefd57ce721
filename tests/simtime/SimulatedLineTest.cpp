// The simulated line as the hardware behaves: a purge drops what has not left, a UART set to another rate
// hears something else, and the same faults give the same run.
#include "simtime/SimulatedLine.h"
#include "simtime/RateMismatch.h"
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

namespace kvsimtime {
namespace {

class Ear : public LineListener {
public:
    void Heard(const std::string& bytes, std::uint32_t) override { Bytes += bytes; }
    std::string Bytes;
};

TEST(SimulatedLine, APurgeDropsTheBytesNotYetOnTheWireAndLaterWritesFollowAtOnce) {
    for (const WriteReturns writes : {WriteReturns::AtOnce, WriteReturns::WhenSent}) {
        SimulatedTime time(60'000'000);
        SimulatedLine line(time, writes);
        Ear ear;
        line.Listen(&ear);
        const auto device = line.OpenDevice();
        SerialControlBlock block;
        block.BaudRate = 9600;
        device->SetControlBlock(block);
        const std::string frame(20, 'x'), next = "yz";
        device->StartWrite(frame.data(), frame.size());
        // Five bytes have left and the sixth is on the wire.
        time.RunThrough(line.CharUs(9600) * 11 / 2);
        device->Purge(PURGE_TXCLEAR);
        device->StartWrite(next.data(), next.size());
        time.RunThrough(line.CharUs(9600) * 9);
        EXPECT_EQ(ear.Bytes, "xxxxxxyz") << (writes == WriteReturns::AtOnce ? "writes at once" : "when sent");
    }
}

struct RateCase {
    const char* Name;
    std::string Sent;
    std::uint32_t SentRate, HeardRate;
    // What the UART makes of it: the bytes, with 'B' for a break and 'F' after a byte with a framing error.
    std::string Heard;
};

std::string Shown(const std::vector<HeardChar>& heard) {
    std::string text;
    for (const HeardChar& c : heard) {
        if (c.Break) {
            text += "B ";
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%s ", c.Byte, c.FramingError ? "F" : "");
        text += hex;
    }
    return text;
}

TEST(RateMismatch, AUartHearsNoneOneOrSeveralCharactersOrErrors) {
    const RateCase cases[] = {
        {"SameRate", "\x55\xAA\xFF", 9600, 9600, "55 AA FF "},
        {"ZeroAtASixthOfTheRateIsOneBreak", std::string(1, '\0'), 9600, 57600, "B "},
        {"SlowByteBecomesSeveral", "\x0F", 9600, 57600, "E0 B "},
        {"SlowByteWithAFramingError", "\x55", 9600, 19200, "66F 99 "},
        {"FastBytesBecomeFewer", "ABCDEFGH", 115200, 9600, ""},
        {"HighBytesAtAHigherRateAreNothing", "\xFF\xFF", 115200, 9600, ""},
    };
    SerialControlBlock framing;
    for (const RateCase& c : cases) {
        const auto heard = HearAtRate(c.Sent, c.SentRate, c.HeardRate, framing);
        if (std::string(c.Name) == "FastBytesBecomeFewer")
            EXPECT_LT(heard.size(), c.Sent.size()) << c.Name << ": " << Shown(heard);
        else
            EXPECT_EQ(Shown(heard), c.Heard) << c.Name;
    }
}

// The twin search compares runs byte by byte and microsecond by microsecond: a fault must give the same run
// each time.
TEST(SimulatedLine, TheSameFaultsGiveTheSameRun) {
    for (RoutineCase routine : RoutineCases()) {
        if (routine.Name != "PlainRecords")
            continue;
        routine.Grid.RealLine = true;
        for (const Fault& fault : SingleFaults(routine.Grid, 0, 1)) {
            const RunResult first = RunCase(routine, {fault}, WriteReturns::WhenSent);
            const RunResult second = RunCase(routine, {fault}, WriteReturns::WhenSent);
            EXPECT_TRUE(first.Arrivals == second.Arrivals && first.Succeeded == second.Succeeded)
                << routine.Name << ": " << Describe({fault});
        }
    }
}

} // namespace
} // namespace kvsimtime
