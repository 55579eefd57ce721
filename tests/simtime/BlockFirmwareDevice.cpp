#include "simtime/BlockFirmwareDevice.h"

#include <algorithm>

namespace kvsimtime {

namespace {

constexpr std::size_t ImageSize = 524288;
constexpr std::size_t BlockSize = 1024;
constexpr std::size_t BlockFrameSize = BlockSize + 8;
// The firmware writes a block into its flash before it answers.
constexpr std::int64_t BlockWriteUs = 12'000;
constexpr std::int64_t CommandUs = 1'000;
// The program's exchanges, each reading past whatever comes before its answer: the enquiry it sends again
// until answered (for as little as 300 ms where it probes for the device), the connect and the rate it reads
// a byte a pass, for 70 and 20 passes of 100 ms (the five bytes of an answer begun five passes before the
// last).
constexpr ByteExchange EnquiryExchange{300, true, true};
constexpr ByteExchange ConnectExchange{6'500, true};
constexpr ByteExchange RateExchange{1'500, true};

std::string BlockReply(char command, char status) {
    return std::string{'\x02', command, status, '\0', '\x03'};
}

std::uint32_t RateOfItem(std::uint8_t item) {
    switch (item) {
    case 1:
        return 19200;
    case 2:
        return 38400;
    case 3:
        return 57600;
    case 4:
        return 115200;
    default:
        return 9600;
    }
}

} // namespace

BlockFirmwareDevice::BlockFirmwareDevice(std::vector<std::uint8_t> expected, FaultSet faults,
                                         std::uint32_t rate)
    : SimInstrument(std::move(faults)), FExpected(std::move(expected)), FFlash(ImageSize, 0xFF),
      FOwnRate(rate) {
    FExpected.resize(ImageSize, 0xFF);
    Rate = rate;
}

void BlockFirmwareDevice::Reset(bool announce) {
    FUnheard.clear();
    FRunsNewImage = false;
    Rate = FOwnRate;
    if (announce)
        Reply(BlockReply('0', '\0'), CommandUs);
}

bool BlockFirmwareDevice::ImageRight() const {
    return FRunsNewImage && FFlash == FExpected;
}

void BlockFirmwareDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    if (rate != Rate)
        return;
    FUnheard += bytes;
    for (;;) {
        // Whatever comes before a frame's first byte is noise.
        const std::size_t start = FUnheard.find('\x02');
        const bool enquiry = !FUnheard.empty() && FUnheard[0] == '\x05';
        if (enquiry) {
            FUnheard.erase(0, 1);
            if (const FrameFate fate = NextCommand(EnquiryExchange); !fate.LostOnWay)
                Answer("\x06", CommandUs, fate);
            continue;
        }
        if (start == std::string::npos) {
            FUnheard.clear();
            return;
        }
        FUnheard.erase(0, start);
        const std::size_t taken = TakeFrame();
        if (taken == 0)
            return;
        FUnheard.erase(0, taken);
    }
}

std::size_t BlockFirmwareDevice::TakeFrame() {
    if (FUnheard.size() < 3)
        return 0;
    const char command = FUnheard[1];
    if (command == '2' || command == '0') {
        if (FUnheard[2] != '\x03')
            return 1;
        const FrameFate fate = NextCommand(command == '0' ? ConnectExchange : ByteExchange{});
        if (fate.LostOnWay)
            return 3;
        if (command == '2') {
            // The start frame after blocks runs what they wrote.
            FRunsNewImage = FBlocksCame;
        } else {
            Answer(BlockReply('0', '\0'), CommandUs, fate);
        }
        return 3;
    }
    if (command == '3') {
        if (FUnheard.size() < 4)
            return 0;
        if (FUnheard[3] != '\x03')
            return 1;
        const FrameFate fate = NextCommand(RateExchange);
        if (fate.LostOnWay)
            return 4;
        Answer(BlockReply('3', '\0'), CommandUs, fate);
        // The new rate holds once the answer has left.
        const std::uint32_t rate = RateOfItem(std::uint8_t(FUnheard[2]));
        Time().At(Line().ToProgramFreeUs(), [this, rate] { Rate = rate; });
        return 4;
    }
    if (command == '1') {
        if (FUnheard.size() < BlockFrameSize)
            return 0;
        if (!FCut && NextFrameLosesLastByte()) {
            FCut = true;
            FUnheard.erase(BlockFrameSize - 1, 1);
            return 0;
        }
        FCut = false;
        TakeBlock(FUnheard.substr(0, BlockFrameSize));
        return BlockFrameSize;
    }
    return 1;
}

void BlockFirmwareDevice::TakeBlock(const std::string& frame) {
    const FrameFate fate = NextFrame();
    if (fate.LostOnWay)
        return;
    const auto byte = [&](std::size_t i) {
        return std::uint8_t(frame[i]);
    };
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < BlockSize; ++i)
        sum = std::uint8_t(sum + byte(6 + i));
    const std::size_t block = std::size_t(byte(2)) << 8 | byte(3);
    const bool whole = byte(4) == std::uint8_t(~byte(2)) && byte(5) == std::uint8_t(~byte(3)) &&
                       sum == byte(6 + BlockSize) && byte(7 + BlockSize) == 0x03 &&
                       block < ImageSize / BlockSize;
    if (fate.Refused || !whole) {
        Answer(BlockReply('1', '\x01'), CommandUs, fate, BlockReply('1', '\0'));
        return;
    }
    std::copy(frame.begin() + 6, frame.begin() + 6 + BlockSize,
              FFlash.begin() + std::ptrdiff_t(block * BlockSize));
    FBlocksCame = true;
    FRunsNewImage = false;
    Answer(BlockReply('1', '\0'), BlockWriteUs, fate);
}

} // namespace kvsimtime
