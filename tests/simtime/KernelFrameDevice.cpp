#include "simtime/KernelFrameDevice.h"

#include <numeric>
#include <utility>

namespace kvsimtime {

namespace {

constexpr std::uint8_t Done = 0, Failed = 251, WriteCommand = 23;
constexpr std::int64_t CommandUs = 2'000;
constexpr std::int64_t BlockWriteUs = 15'000;
constexpr std::int64_t EraseUs = 400'000;
// How long the program waits for the answer to any other command, and how many copies of it it sends at
// most; of a connect, over its ten tries.
constexpr int CommandWaitMs = 3'000;
constexpr int CommandCopies = 2;
constexpr int ConnectCopies = 10 * (CommandCopies + 1) - 1;
// The end goes once in a pass over the writes, of four at most.
constexpr int EndCopies = 3;
// The data of the answer to a command that returns none, and that answer's length around it.
constexpr std::size_t NoData = 9;
constexpr int NoDataAnswerBytes = 6 + int(NoData) + 1;
// Of such an answer the program reads no byte's value past the length: two it counts, the echo, the status
// and the length.
constexpr int HeaderBytes = 6;

std::string KernelReply(std::uint8_t command, std::uint8_t status, const std::string& data = {}) {
    std::string reply{'\0', '\0', char(command), char(status), char(data.size() >> 8), char(data.size())};
    return reply + data + '\0';
}

} // namespace

KernelFrameDevice::KernelFrameDevice(std::map<std::uint32_t, std::vector<std::uint8_t>> expected,
                                     std::uint32_t rate, FaultSet faults, bool toCard, KernelWaits waits)
    : SimInstrument(std::move(faults)), FExpected(std::move(expected)), FToCard(toCard), FWaits(waits) {
    Rate = rate;
    Stage = FrameStage::KernelWrite;
}

bool KernelFrameDevice::ImageRight() const {
    return FEnded && FFlash == FExpected;
}

void KernelFrameDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    if (rate != Rate)
        return;
    FUnheard += bytes;
    for (;;) {
        // The sync byte of a kernel waiting to be found, outside any frame.
        if (!FUnheard.empty() && FUnheard[0] == '\x08') {
            FUnheard.erase(0, 1);
            Reply("\x08", CommandUs);
            continue;
        }
        const std::size_t start = FUnheard.find("\x02\x7F");
        if (start == std::string::npos) {
            FUnheard.erase(0, FUnheard.empty() ? 0 : FUnheard.size() - 1);
            return;
        }
        FUnheard.erase(0, start);
        if (FUnheard.size() < 6)
            return;
        const std::size_t length = std::size_t(std::uint8_t(FUnheard[3])) << 8 | std::uint8_t(FUnheard[4]);
        if (FUnheard.size() < length + 6)
            return;
        const bool write = std::uint8_t(FUnheard[2]) == WriteCommand;
        // A write that holds a frame's start: after a write a byte out, the kernel finds a frame in its copy.
        const bool holdsStart = FUnheard.substr(1, length + 5).find("\x02\x7F") != std::string::npos;
        if (write && !FCut && NextFrameLosesLastByte()) {
            // Counted now: the frame the next byte ends is this one, whatever its sum.
            FCut = NextFrame();
            if (holdsStart)
                LastFrameHoldsFrameStart();
            FUnheard.erase(length + 5, 1);
            continue;
        }
        const std::optional<FrameFate> cut = std::exchange(FCut, std::nullopt);
        const std::string frame = FUnheard.substr(0, length + 6);
        FUnheard.erase(0, length + 6);
        const auto sum =
            std::accumulate(frame.begin() + 1, frame.end() - 1, 0u,
                            [](unsigned total, char byte) { return total + std::uint8_t(byte); });
        // A write is counted whether or not its sum holds; a kernel drops a frame whose sum does not.
        const FrameFate fate = cut ? *cut : write ? NextFrame() : FrameFate{};
        if (write && !cut && holdsStart)
            LastFrameHoldsFrameStart();
        if (std::uint8_t(sum) != std::uint8_t(frame.back()))
            continue;
        TakeCommand(std::uint8_t(frame[2]), frame.substr(5, length), fate);
    }
}

void KernelFrameDevice::TakeCommand(std::uint8_t command, const std::string& data,
                                    const FrameFate& writeFate) {
    if (command == WriteCommand) {
        TakeWrite(data, writeFate);
        return;
    }
    const FrameFate fate = NextCommand(ExchangeOf(command));
    if (fate.LostOnWay)
        return;
    switch (command) {
    case 11:
    case 12:
    case 16:
    case 19:
    case 20:
    case 22: {
        if (command == 22 && !FToCard)
            FReady = true;
        if (command == 19)
            FEnded = FReady;
        Answer(KernelReply(command, Done, std::string(NoData, '\0')), command == 22 ? EraseUs : CommandUs,
               fate);
        if (command == 20) {
            const std::uint32_t rate = std::uint8_t(data.empty() ? 0 : data[0]) == 4 ? 57600 : 9600;
            Time().At(Line().ToProgramFreeUs(), [this, rate] { Rate = rate; });
        }
        return;
    }
    case 18:
        Answer(KernelReply(command, Done, "YQ2452-01-X"), CommandUs, fate);
        return;
    case 26:
        if (FToCard)
            FReady = true;
        Answer(KernelReply(command, Done, std::string(1, '\x01')), CommandUs, fate);
        return;
    case 80:
        Answer(KernelReply(command, Done, std::string(2, '\0')), CommandUs, fate);
        return;
    default:
        Answer(KernelReply(command, Failed), CommandUs, fate);
    }
}

ByteExchange KernelFrameDevice::ExchangeOf(std::uint8_t command) const {
    // The program takes an answer frame from its first byte, and a byte more garbles it. On silence, or an
    // answer it cannot take, it sends the command again, and the kernel answers the copy alike; but the baud
    // command's copy goes at the rate the kernel has left, and the end's after another pass over the writes,
    // to what the kernel handed the device to. Of their answers it reads the echo, the status and the
    // length, and counts the data unread. Once the baud command is answered it changes its rate and pauses,
    // and the next command's purge drops whatever came behind the answer.
    switch (command) {
    case 19:
        return {.WaitMs = CommandWaitMs,
                .Copies = EndCopies,
                .ChangesDevice = true,
                .AnswerBytes = NoDataAnswerBytes,
                .ValuesRead = HeaderBytes};
    case 20:
        return {.WaitMs = CommandWaitMs,
                .Copies = CommandCopies,
                .ChangesDevice = true,
                .AnswerBytes = NoDataAnswerBytes,
                .ValuesRead = HeaderBytes,
                .DropsWhatTrails = true};
    case 16:
        return {FWaits.ConnectMs, false, false, false, ConnectCopies};
    // The erase answers once done: of the program's wait, what is left after that.
    case 22:
        return {FWaits.EraseMs - int(EraseUs / 1000), false, false, false, CommandCopies};
    case 80:
        return {FWaits.EraseMs, false, false, false, CommandCopies};
    case 11:
    case 12:
    case 18:
    case 26:
        return {CommandWaitMs, false, false, false, CommandCopies};
    default:
        return {CommandWaitMs};
    }
}

void KernelFrameDevice::TakeWrite(const std::string& data, const FrameFate& fate) {
    if (fate.LostOnWay)
        return;
    if (fate.Refused || data.size() != 1028 || !FReady) {
        Answer(KernelReply(WriteCommand, Failed), CommandUs, fate, KernelReply(WriteCommand, Done));
        return;
    }
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
        address = address << 8 | std::uint8_t(data[std::size_t(i)]);
    FFlash[address].assign(data.begin() + 4, data.end());
    FEnded = false;
    Answer(KernelReply(WriteCommand, Done), BlockWriteUs, fate);
}

} // namespace kvsimtime
