#include "sim/FirmwareInstrument.h"

#include <algorithm>

namespace kvsim {

namespace {

constexpr int IdleMs = 60000;
// Rates of the block protocol's baud frame items.
constexpr std::uint32_t ItemRates[] = {9600, 19200, 38400, 57600, 115200};

} // namespace

FirmwareInstrument::FirmwareInstrument(SimPort& port, FirmwareOptions options)
    : BootDevice(port), FOptions(std::move(options)), FImage(ImageSize, 0xFF) {
    Start();
}

FirmwareInstrument::~FirmwareInstrument() {
    Stop();
}

std::vector<Bytes> FirmwareInstrument::Images() const {
    std::lock_guard lock(Mutex);
    return FImages;
}

Bytes FirmwareInstrument::Memory(std::uint32_t address, std::size_t count) const {
    std::lock_guard lock(Mutex);
    Bytes bytes(count, 0xFF);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = address + i;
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
    std::lock_guard lock(Mutex);
    return FStoredPartCode;
}

int FirmwareInstrument::EndCommands() const {
    std::lock_guard lock(Mutex);
    return FEndCommands;
}

void FirmwareInstrument::Run() {
    DeviceRate = FOptions.Rate;
    for (;;) {
        const int byte = ReadByte(IdleMs);
        if (byte == 0x05 && FOptions.AnswersEnquiry) {
            Answer("\x06");
        } else if (byte == 0x08 && FOptions.AnswersKernelSync) {
            Answer("\x08");
        } else if (byte == 0x02) {
            const int command = ReadByte(200);
            if (command == 0x7F)
                KernelFrame();
            else if (command == 99)
                FirmwareFrame();
            else if (command >= '0' && command <= '3')
                BlockFrame(command);
            else
                Violation("frame command " + std::to_string(command));
        }
        // Anything else is noise the firmware ignores.
    }
}

void FirmwareInstrument::BlockFrame(int command) {
    if (command == '1') {
        const std::string block = Read(1030, 2000);
        if (block.size() != 1030) {
            Violation("block frame of " + std::to_string(block.size() + 2) + " bytes");
            return;
        }
        const int number = std::uint8_t(block[0]) << 8 | std::uint8_t(block[1]);
        const bool valid = std::uint8_t(block[2]) == std::uint8_t(~block[0]) &&
                           std::uint8_t(block[3]) == std::uint8_t(~block[1]) &&
                           Sum(block, 4, 1024) == std::uint8_t(block[1028]) && block[1029] == 0x03 &&
                           number < 512;
        if (!valid || !FSessionOpen || number < FLastBlock) {
            Violation(!valid ? "block frame" : !FSessionOpen ? "block before connect" : "block out of order");
            Send("\x15");
            return;
        }
        if (Answer(std::string("\x02"
                               "1\x00\x00\x03",
                               5),
                   std::string("\x02"
                               "1\x00\x01\x03",
                               5)) != Outcome::Refused) {
            std::lock_guard lock(Mutex);
            std::copy(block.begin() + 4, block.begin() + 1028,
                      FImage.begin() + std::ptrdiff_t(number) * 1024);
            FLastBlock = number;
        }
        return;
    }
    const bool withItem = command == '3';
    const std::string rest = Read(withItem ? 2 : 1, 200);
    if (rest.size() != (withItem ? 2u : 1u) || rest.back() != 0x03) {
        Violation(std::string("frame '") + char(command) + "' not closed");
        return;
    }
    switch (command) {
    case '0':
        if (Answer(std::string("\x02"
                               "0\x00\x00\x03",
                               5),
                   "\x15") != Outcome::Refused) {
            FSessionOpen = true;
            FLastBlock = -1;
        }
        break;
    case '3': {
        const int item = std::uint8_t(rest[0]);
        if (item > 4) {
            Violation("baud item " + std::to_string(item));
            return;
        }
        if (Answer(std::string("\x02"
                               "3\x00\x00\x03",
                               5),
                   "\x15") != Outcome::Refused)
            DeviceRate = ItemRates[item];
        break;
    }
    case '2':
        // The start frame before a session; the restart frame after one: the device runs its new image.
        if (FSessionOpen) {
            std::lock_guard lock(Mutex);
            FImages.push_back(FImage);
            FImage.assign(ImageSize, 0xFF);
            FSessionOpen = false;
            DeviceRate = FOptions.Rate;
        }
        break;
    }
}

void FirmwareInstrument::KernelReply(int command, int status, const std::string& data) {
    std::string reply = {'\x02',           '\x80', char(command), char(status), char(data.size() >> 8),
                         char(data.size())};
    reply += data;
    reply += char(Sum(reply));
    std::string refused = reply;
    refused[3] = char(251);
    if (Answer(reply, refused) == Outcome::Refused)
        throw Outcome::Refused;
}

void FirmwareInstrument::KernelFrame() {
    const std::string head = Read(3, 200);
    if (head.size() != 3) {
        Violation("kernel frame head");
        return;
    }
    const int command = std::uint8_t(head[0]);
    const std::size_t length = std::size_t(std::uint8_t(head[1]) << 8 | std::uint8_t(head[2]));
    const std::string data = Read(length + 1, 2000);
    if (data.size() != length + 1 ||
        std::uint8_t(Sum("\x7F" + head) + Sum(data, 0, length)) != std::uint8_t(data[length])) {
        Violation("kernel frame " + std::to_string(command) + " length or sum");
        return;
    }
    const std::string payload = data.substr(0, length);
    try {
        switch (command) {
        case 16:
        case 12:
            KernelReply(command, 0);
            break;
        case 18:
            KernelReply(command, 0, FOptions.PartCode);
            break;
        case 11:
            KernelReply(command, 0);
            {
                std::lock_guard lock(Mutex);
                FStoredPartCode = payload.substr(0, 11);
            }
            break;
        case 19:
            KernelReply(command, 0);
            {
                std::lock_guard lock(Mutex);
                ++FEndCommands;
            }
            DeviceRate = FOptions.Rate;
            break;
        case 20: {
            static const std::uint32_t codeRates[] = {9600, 9600, 19200, 38400, 57600, 115200};
            const int code = payload.empty() ? -1 : std::uint8_t(payload[0]);
            if (length != 1 || code < 1 || code > 5) {
                Violation("baud command");
                return;
            }
            KernelReply(command, 0);
            DeviceRate = codeRates[code];
            break;
        }
        case 22:
            KernelReply(command, 0);
            {
                std::lock_guard lock(Mutex);
                FMemory.clear();
            }
            FBusyPolls = FOptions.EraseBusyPolls;
            break;
        case 23: {
            if (length != 1028) {
                Violation("write command of " + std::to_string(length) + " bytes");
                return;
            }
            KernelReply(command, 0);
            const std::uint32_t address = std::uint32_t(std::uint8_t(payload[0])) << 24 |
                                          std::uint32_t(std::uint8_t(payload[1])) << 16 |
                                          std::uint32_t(std::uint8_t(payload[2])) << 8 |
                                          std::uint8_t(payload[3]);
            std::lock_guard lock(Mutex);
            FMemory[address] = payload.substr(4);
            break;
        }
        case 26:
            KernelReply(command, 0, std::string("\x01\x00", 2));
            break;
        case 80:
            KernelReply(command, 0, std::string("\x00", 1) + char(FBusyPolls > 0 ? 1 : 0));
            if (FBusyPolls > 0)
                --FBusyPolls;
            break;
        default:
            Violation("kernel command " + std::to_string(command));
        }
    } catch (Outcome) {
        // Refused: the device answered with an error status and did nothing.
    }
}

void FirmwareInstrument::FirmwareFrame() {
    const int length = ReadByte(200);
    const std::string rest = length < 0 ? "" : Read(std::size_t(length) + 2, 500);
    if (length < 0 || rest.size() != std::size_t(length) + 2 ||
        std::uint8_t(99 + length + Sum(rest, 0, std::size_t(length))) !=
            std::uint8_t(rest[std::size_t(length)]) ||
        rest.back() != 0x03) {
        Violation("firmware frame");
        return;
    }
    if (!FOptions.FrameEntersBootLoader)
        return;
    // Programming mode: the boot loader, then the staged kernel's 128-byte records at 38400.
    if (!BootDownload(IdleMs))
        return;
    DeviceRate = 38400;
    Records(128, IdleMs);
    DeviceRate = FOptions.Rate;
}

} // namespace kvsim
