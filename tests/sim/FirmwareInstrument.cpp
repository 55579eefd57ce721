/*
 * Plays the device side of three framings that share one byte stream. FirmwareByte collects a
 * frame that starts with 0x02, FrameSize tells from its command when it is complete, and
 * BlockFrame, KernelFrame or FirmwareFrame acts on it. Block data goes into FImage and kernel data
 * into FMemory; where a command is answered, its effect is applied only if the answer was not a
 * refusal. FirmwareFrame can hand the line to the boot loader, and RecordsEnded takes it back. The
 * getters lock FMutex and return copies.
 */
#include "sim/FirmwareInstrument.h"

#include "sim/FrameBytes.h"
#include "sim/KernelFrame.h"

#include <algorithm>

namespace kvsim {

namespace {

// Rates of the block protocol's baud frame items.
constexpr std::uint32_t ItemRates[] = {9600, 19200, 38400, 57600, 115200};
// Not 0, since 0 already stands for an unknown command, on which FirmwareByte drops the frame;
// this value makes it wait for more bytes.
constexpr std::size_t NotYetKnown = std::string::npos;

// The size of the firmware's frame that starts with these bytes (0x02 and a command); 0 for a command it
// does not know.
std::size_t FrameSize(const std::string& head) {
    switch (std::uint8_t(head[1])) {
    case 0x7F: {
        const std::size_t size = KernelFrameSize(head);
        return size ? size : NotYetKnown;
    }
    case 99:
        return head.size() < 3 ? NotYetKnown : 5 + std::size_t(std::uint8_t(head[2]));
    case '0':
    case '2':
        return 3;
    case '3':
        return 4;
    case '1':
        // 0x02, the command, four bytes of block number, 1024 of data, the sum and 0x03: 2 + 4 +
        // 1024 + 2.
        return 1032;
    default:
        return 0;
    }
}

std::string BlockAnswer(char command, char status) {
    return std::string{'\x02', command, '\0', status, '\x03'};
}

} // namespace

FirmwareInstrument::FirmwareInstrument(FirmwareOptions options)
    : FOptions(std::move(options)), FImage(ImageSize, 0xFF) {
    RecordSize = 128;
    RestartOn55 = true;
    ListensAtItsRate = true;
    FirmwareFramesInTurn = true;
    FPhase = Phase::Firmware;
    DeviceRate = FOptions.Rate;
}

std::vector<Bytes> FirmwareInstrument::Images() const {
    std::lock_guard lock(FMutex);
    return FImages;
}

Bytes FirmwareInstrument::Memory(std::uint32_t address, std::size_t count) const {
    std::lock_guard lock(FMutex);
    Bytes bytes(count, 0xFF);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = address + i;
        // Finds the first block that starts after this address, so the one before it is the only
        // candidate. With a block at 0x1000, address 0x13FF reads its byte 1023, while 0x1400 lies
        // past its end and stays 0xFF.
        auto block = FMemory.upper_bound(std::uint32_t(at));
        if (block == FMemory.begin())
            continue;
        --block;
        if (at < std::uint64_t(block->first) + block->second.size())
            bytes[i] = std::uint8_t(block->second[at - block->first]);
    }
    return bytes;
}

std::string FirmwareInstrument::StoredPartCode() const {
    std::lock_guard lock(FMutex);
    return FStoredPartCode;
}

int FirmwareInstrument::EndCommands() const {
    std::lock_guard lock(FMutex);
    return FEndCommands;
}

int FirmwareInstrument::Erases() const {
    std::lock_guard lock(FMutex);
    return FErases;
}

void FirmwareInstrument::FirmwareByte(std::uint8_t byte) {
    if (FFrame.empty()) {
        if (byte == 0x05 && FOptions.AnswersEnquiry)
            Answer("\x06");
        else if (byte == 0x08 && FOptions.AnswersKernelSync)
            Answer("\x08");
        else if (byte == 0x02)
            FFrame.push_back(char(byte));
        // Anything else is noise the firmware ignores.
        return;
    }
    // The frame holds at least two bytes from here on, which FrameSize needs to read the command.
    FFrame.push_back(char(byte));
    const std::size_t size = FrameSize(FFrame);
    if (size == 0) {
        Error("frame command " + std::to_string(byte));
        FFrame.clear();
        return;
    }
    if (size == NotYetKnown || FFrame.size() < size)
        return;
    std::string frame;
    frame.swap(FFrame);
    if (frame[1] == '\x7F')
        KernelFrame(frame);
    else if (frame[1] == 99)
        FirmwareFrame(frame);
    else
        BlockFrame(frame);
}

void FirmwareInstrument::BlockFrame(const std::string& frame) {
    const char command = frame[1];
    if (command == '1') {
        const std::string block = frame.substr(2);
        const int number = std::uint8_t(block[0]) << 8 | std::uint8_t(block[1]);
        // The number comes high byte first and is followed by its complement: block 258 arrives as
        // 01 02 FE FD. It must stay below 512 because 512 blocks of 1024 bytes fill ImageSize,
        // which keeps the copy below inside FImage.
        const bool valid = std::uint8_t(block[2]) == std::uint8_t(~block[0]) &&
                           std::uint8_t(block[3]) == std::uint8_t(~block[1]) &&
                           ByteSum(block, 4, 1024) == std::uint8_t(block[1028]) && block[1029] == 0x03 &&
                           number < 512;
        // A block with the same number as the last one is taken again, so the program can repeat
        // it after a missed answer. Skipped numbers pass too and leave their part of the image as
        // it was.
        if (!valid || !FSessionOpen || number < FLastBlock) {
            Error(!valid ? "block frame" : !FSessionOpen ? "block before connect" : "block out of order");
            Send("\x15");
            return;
        }
        switch (NextFrame()) {
        case FrameFate::Ignore:
            return;
        case FrameFate::Nak:
        case FrameFate::FailWrite:
            Answer(BlockAnswer('1', '\x01'));
            return;
        case FrameFate::Accept:
            break;
        }
        // Only a refusal keeps the block out; with any other outcome the data is stored and
        // FLastBlock moves on.
        if (Answer(BlockAnswer('1', '\0'), BlockAnswer('1', '\x01')) != Outcome::Refused) {
            std::copy(block.begin() + 4, block.begin() + 1028,
                      FImage.begin() + std::ptrdiff_t(number) * 1024);
            FLastBlock = number;
        }
        return;
    }
    if (frame.back() != 0x03) {
        Error(std::string("frame '") + command + "' not closed");
        return;
    }
    switch (command) {
    case '0':
        // A repeated connect restarts the numbering but keeps the blocks already in FImage; only
        // the restart frame clears them.
        if (Answer(BlockAnswer('0', '\0'), "\x15") != Outcome::Refused) {
            FSessionOpen = true;
            FLastBlock = -1;
        }
        break;
    case '3': {
        const int item = std::uint8_t(frame[2]);
        if (item > 4) {
            Error("baud item " + std::to_string(item));
            return;
        }
        if (Answer(BlockAnswer('3', '\0'), "\x15") != Outcome::Refused)
            DeviceRate = ItemRates[item];
        break;
    }
    case '2':
        // The start frame before a session; the restart frame after one: the device runs its new image.
        if (FSessionOpen) {
            // The finished image is kept before FImage is erased for the next session. Nothing is
            // answered, and blocks are refused until a new connect.
            FImages.push_back(FImage);
            FImage.assign(ImageSize, 0xFF);
            FSessionOpen = false;
            DeviceRate = FOptions.Rate;
        }
        break;
    }
}

// Sends the given status, or the same answer with status 251 if it is to be a refusal. Callers
// that change state do so only on true.
bool FirmwareInstrument::KernelReply(int command, int status, const std::string& data) {
    return Answer(KernelAnswer(std::uint8_t(command), std::uint8_t(status), data),
                  KernelAnswer(std::uint8_t(command), 251, data)) != Outcome::Refused;
}

void FirmwareInstrument::KernelFrame(const std::string& frame) {
    const int command = std::uint8_t(frame[2]);
    if (!KernelFrameValid(frame)) {
        Error("kernel frame " + std::to_string(command) + " length or sum");
        return;
    }
    const std::string payload = KernelFrameData(frame);
    switch (command) {
    case 16:
    case 12:
        KernelReply(command, 0);
        break;
    case 18:
        KernelReply(command, 0, FOptions.PartCode);
        break;
    case 11:
        if (KernelReply(command, 0))
            FStoredPartCode = payload.substr(0, 11);
        break;
    case 19:
        if (KernelReply(command, 0)) {
            ++FEndCommands;
            DeviceRate = FOptions.Rate;
        }
        break;
    case 20: {
        // Codes start at 1, so entry 0 is only a filler: code 3 gives 38400.
        static const std::uint32_t codeRates[] = {9600, 9600, 19200, 38400, 57600, 115200};
        const int code = payload.empty() ? -1 : std::uint8_t(payload[0]);
        if (payload.size() != 1 || code < 1 || code > 5) {
            Error("baud command");
            return;
        }
        if (KernelReply(command, 0))
            DeviceRate = codeRates[code];
        break;
    }
    case 22:
        if (KernelReply(command, 0)) {
            ++FErases;
            FMemory.clear();
            FBusyPolls = FOptions.EraseBusyPolls;
        }
        break;
    case 23: {
        if (payload.size() != 1028) {
            Error("write command of " + std::to_string(payload.size()) + " bytes");
            return;
        }
        // A block frame answers both faults alike, but a write tells them apart: Nak gives status
        // 1 and FailWrite 251.
        switch (NextFrame()) {
        case FrameFate::Ignore:
            return;
        case FrameFate::Nak:
            KernelReply(command, 1);
            return;
        case FrameFate::FailWrite:
            KernelReply(command, 251);
            return;
        case FrameFate::Accept:
            break;
        }
        if (!KernelReply(command, 0))
            break;
        const std::uint32_t address = std::uint32_t(std::uint8_t(payload[0])) << 24 |
                                      std::uint32_t(std::uint8_t(payload[1])) << 16 |
                                      std::uint32_t(std::uint8_t(payload[2])) << 8 | std::uint8_t(payload[3]);
        FMemory[address] = payload.substr(4);
        break;
    }
    case 26:
        KernelReply(command, 0, std::string("\x01\x00", 2));
        break;
    case 80:
        // With EraseBusyPolls at 2, the polls after an erase answer 1, 1 and then 0; a refused
        // poll does not count down. The explicit length keeps the zero byte, which would otherwise
        // end the string.
        if (KernelReply(command, 0, std::string("\x00", 1) + char(FBusyPolls > 0 ? 1 : 0)) && FBusyPolls > 0)
            --FBusyPolls;
        break;
    default:
        Error("kernel command " + std::to_string(command));
    }
}

void FirmwareInstrument::FirmwareFrame(const std::string& frame) {
    const std::size_t length = std::uint8_t(frame[2]);
    // The sum runs over the command, the length and the data, cut to eight bits: with data 01 02
    // it is 99 + 2 + 3 = 104. It stands right behind the data, before the closing 0x03.
    if (std::uint8_t(99 + length + ByteSum(frame, 3, length)) != std::uint8_t(frame[3 + length]) ||
        frame.back() != 0x03) {
        Error("firmware frame");
        return;
    }
    if (!FOptions.FrameEntersBootLoader)
        return;
    // Programming mode: the boot loader, then the staged kernel's 128-byte records at 38400.
    EnterLoader();
}

void FirmwareInstrument::RecordsEnded() {
    FPhase = Phase::Firmware;
    DeviceRate = FOptions.Rate;
}

} // namespace kvsim
