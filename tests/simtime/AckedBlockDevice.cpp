/*
 * Simulates a device that is flashed in two phases, driven by the bytes it hears. Heard drops
 * bytes sent at another rate than the device's own, passes the rest singly to the loader while
 * that runs, and afterwards gathers them in FPending and cuts frames from it as the state demands.
 * Data blocks collect in FBank, and EndBank copies them to FFlash once the sum agrees. Before each
 * answer the fault set decides the frame's fate; a lost frame is consumed but leaves the state as
 * it was, so the program can send it again.
 */
#include "simtime/AckedBlockDevice.h"

#include <algorithm>
#include <numeric>

namespace kvsimtime {

namespace {

// Listed byte by byte, because a string made from a plain literal would end at the first zero.
const std::string SetupCommand{'\x53', '\x00', '\x01', '\xC2', '\x00', '\x00',
                               '\x00', '\x1C', '\xCC', '\x01', '\x00', '\x04'};
const std::string WriteCommand{'\x57', '\x00'};
// The leading 0x11 and 64 data bytes.
constexpr std::size_t BlockFrame = 65;
constexpr std::uint32_t BootRate = 9600;
constexpr std::uint32_t KernelRate = 115200;
constexpr std::int64_t EchoUs = 200;
constexpr std::int64_t CommandUs = 1'000;
constexpr std::int64_t KernelStartUs = 50'000;
// The kernel writes a block into its bank before it answers.
constexpr std::int64_t BlockUs = 1'000;
// Two bytes followed by this much silence are a bank's end.
constexpr std::int64_t BankEndPauseUs = 2'000;
// The loader's exchanges, as long as the program reads for each one's byte, reading past whatever else comes:
// the sync it sends until echoed, the 0x55, the kernel's length and its body. The started kernel's 0xAA it
// looks for in ten passes of 100 ms, a byte each: an 0xAA within 800 ms of the kernel's last byte leaves a
// pass for a byte before it.
constexpr ByteExchange SyncExchange{2'500, true, true};
constexpr ByteExchange StartExchange{2'500, true};
constexpr ByteExchange LengthExchange{2'500, true};
constexpr ByteExchange BodyExchange{1'000, true};
constexpr ByteExchange StartedExchange{800, true};

} // namespace

// kernelSize must be at least 1: the count is lowered before it is compared with zero.
AckedBlockDevice::AckedBlockDevice(std::vector<std::uint8_t> expected, std::size_t kernelSize,
                                   FaultSet faults)
    : SimInstrument(std::move(faults)), FExpected(std::move(expected)), FKernelLeft(kernelSize) {
    Rate = BootRate;
}

// Matching contents are not enough: a block taken after the last good bank end clears FEnded until
// its own bank is ended.
bool AckedBlockDevice::ImageRight() const {
    return FEnded && FFlash == FExpected;
}

// Takes all or nothing: with too few bytes pending, both strings stay as they are.
bool AckedBlockDevice::Take(std::size_t count, std::string& taken) {
    if (FPending.size() < count)
        return false;
    taken = FPending.substr(0, count);
    FPending.erase(0, count);
    return true;
}

void AckedBlockDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    if (rate != Rate)
        return;
    FHeardCount += bytes.size();
    // The state is looked at again for each byte, as the kernel's last byte can sit in the middle
    // of a piece; what follows it then goes to FPending.
    for (const char byte : bytes) {
        if (FState == State::Sync || FState == State::KernelLength || FState == State::KernelBody)
            TakeLoaderByte(byte);
        else
            FPending += byte;
    }
    std::string frame;
    for (;;) {
        switch (FState) {
        case State::Sync:
        case State::KernelLength:
        case State::KernelBody:
            return;
        case State::Setup:
        case State::Open:
        case State::WriteCommand: {
            const std::string expected = FState == State::Setup  ? SetupCommand
                                         : FState == State::Open ? std::string(1, '\x06')
                                                                 : WriteCommand;
            if (!Take(expected.size(), frame))
                return;
            // A wrong frame is dropped whole, and the same state tries the next bytes.
            if (frame != expected)
                continue;
            const FrameFate fate = NextCommand();
            if (fate.LostOnWay)
                continue;
            Answer("\x06", CommandUs, fate);
            // The new rate waits until the answer has left at the old one. Answer has to come
            // first, since it is what moves ToProgramFreeUs; until the switch, bytes at 115200 are
            // ignored.
            if (FState == State::Setup)
                Time().At(Line().ToProgramFreeUs(), [this] { Rate = KernelRate; });
            FState = FState == State::Setup  ? State::Open
                     : FState == State::Open ? State::WriteCommand
                                             : State::BankHeader;
            continue;
        }
        case State::BankHeader: {
            if (!Take(8, frame))
                return;
            const FrameFate fate = NextCommand();
            if (fate.LostOnWay)
                continue;
            // The address is big-endian: 00 00 80 00 gives 0x8000. The casts to an unsigned byte
            // stop values from 0x80 up from being sign-extended; the header's other four bytes are
            // not used.
            FBankAddress = std::uint32_t(std::uint8_t(frame[0])) << 24 |
                           std::uint32_t(std::uint8_t(frame[1])) << 16 |
                           std::uint32_t(std::uint8_t(frame[2])) << 8 | std::uint8_t(frame[3]);
            FBank.clear();
            Answer("\x11", CommandUs, fate);
            FState = State::Data;
            continue;
        }
        case State::Data:
            // Two bytes may be a bank end or the start of a block, and only silence tells. The
            // timer remembers the count of bytes heard, so a single further byte makes it do
            // nothing and the block goes on filling.
            if (FPending.size() == 2 && FPending[0] == '\x11') {
                Time().At(Time().NowUs() + BankEndPauseUs, [this, heard = FHeardCount] {
                    if (FHeardCount == heard && FState == State::Data && FPending.size() == 2)
                        EndBank();
                });
                return;
            }
            if (!Take(BlockFrame, frame))
                return;
            TakeBlock(frame);
            continue;
        }
    }
}

void AckedBlockDevice::TakeLoaderByte(char byte) {
    // Before the sync the loader takes nothing but 0x00 and 0x55.
    if (FState == State::Sync && byte != '\0' && byte != '\x55')
        return;
    const ByteExchange exchange = FState == State::Sync ? (byte == '\0' ? SyncExchange : StartExchange)
                                  : FState == State::KernelLength ? LengthExchange
                                                                  : BodyExchange;
    // No fate means that the byte is not taken: no answer, no change of state.
    const std::optional<FrameFate> heard = CommandHeard(exchange);
    if (!heard)
        return;
    const FrameFate& fate = *heard;
    switch (FState) {
    case State::Sync:
        // The sync is echoed without leaving the state, so it may be repeated freely; 0x55 moves
        // on.
        if (byte == '\0') {
            Answer(std::string(1, '\0'), EchoUs, fate);
            return;
        }
        Answer("\xAA", EchoUs, fate);
        FState = State::KernelLength;
        FPending.clear();
        return;
    case State::KernelLength:
        Answer(std::string(1, byte), EchoUs, fate);
        FPending += byte;
        // The two length bytes are echoed and counted but not evaluated; how long the body is
        // comes from the constructor.
        if (FPending.size() == 2) {
            FPending.clear();
            FState = State::KernelBody;
        }
        return;
    case State::KernelBody:
        Answer(std::string(1, byte), EchoUs, fate);
        if (--FKernelLeft == 0)
            KernelStarted();
        return;
    default:
        return;
    }
}

void AckedBlockDevice::KernelStarted() {
    FState = State::Setup;
    // The kernel's commands, its start first, are a part of their own.
    StartCommandPart();
    // Comes after the new part has begun, so that the announcement counts as the kernel's first
    // command.
    Announce("\xAA", KernelStartUs, StartedExchange);
}

void AckedBlockDevice::TakeBlock(const std::string& block) {
    const FrameFate fate = NextFrame();
    if (fate.LostOnWay)
        return;
    // A refused block is not stored, so the program must send it again for the bank's sum to
    // agree.
    if (fate.Refused || block[0] != '\x11') {
        Answer("\x15", CommandUs, fate, "\x11");
        return;
    }
    // The 1 is a start position, not a count: it skips the leading 0x11 and appends the 64 data
    // bytes.
    FBank.append(block, 1);
    FEnded = false;
    Answer("\x11", BlockUs, fate);
}

void AckedBlockDevice::EndBank() {
    const auto sum = std::uint8_t(std::accumulate(
        FBank.begin(), FBank.end(), 0u, [](unsigned total, char b) { return total + std::uint8_t(b); }));
    // For a bank of 64 bytes of 0x01 the sum is 0x40, and the end must carry 0xBF.
    const bool good = std::uint8_t(FPending[1]) == std::uint8_t(0xFF - sum);
    // Cleared whatever the outcome, so that a repeated bank end again finds exactly two bytes
    // pending.
    FPending.clear();
    FrameFate fate = NextCommand();
    if (fate.LostOnWay)
        return;
    // The one answer the program requires: a kernel that answers nothing else still gives it.
    fate.Silent = false;
    // The bank and the Data state are kept, so a further end is checked against the same blocks.
    if (!good) {
        Answer("\x15", CommandUs, fate);
        return;
    }
    // Grows the flash to the bank's end, with 0xFF in gaps: 64 bytes at 0x8000 make it 32832 bytes
    // long.
    if (FFlash.size() < FBankAddress + FBank.size())
        FFlash.resize(FBankAddress + FBank.size(), 0xFF);
    std::copy(FBank.begin(), FBank.end(), FFlash.begin() + FBankAddress);
    FBank.clear();
    FEnded = true;
    Answer("\x06", CommandUs, fate);
    // The next bank starts with a write command again; setup and open are not repeated.
    FState = State::WriteCommand;
}

} // namespace kvsimtime
