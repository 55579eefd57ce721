#include "sim/KernelFrameModel.h"

#include <algorithm>
#include <numeric>

namespace kvsim {

namespace {

constexpr std::size_t FrameOverhead = 6;
constexpr std::size_t KernelBlock = 1024;

std::uint32_t RateOfCode(std::uint8_t code) {
    static const std::uint32_t rates[] = {9600, 9600, 19200, 38400, 57600, 115200};
    return code < 6 ? rates[code] : 0;
}

} // namespace

KernelFrameModel::KernelFrameModel(KernelFrameConfig config)
    : FConfig(std::move(config)), FBaud(FConfig.ConnectBaud) {
    FFlash.assign(FConfig.FlashSize, 0x5A);
}

std::vector<std::uint32_t> KernelFrameModel::Writes() const {
    std::lock_guard lock(FMutex);
    return FWrites;
}

bool KernelFrameModel::Completed() const {
    std::lock_guard lock(FMutex);
    return FCompleted;
}

std::string KernelFrameModel::Answer(std::uint8_t command, std::uint8_t status, const ByteString& data) {
    std::string frame{'\x02', '\x7F', char(command), char(status), char(data.size() >> 8), char(data.size())};
    frame.append(data.begin(), data.end());
    frame.push_back(char(std::accumulate(frame.begin(), frame.end(), 0)));
    return frame;
}

std::string KernelFrameModel::Receive(const std::string& bytes) {
    std::lock_guard lock(FMutex);
    std::string replies;
    const std::uint32_t heard = Baud(FBaud);
    for (char byte : bytes) {
        if (FPending.empty() && byte != '\x02') {
            // Before the first frame some kernels echo 0x08 until the program has heard them.
            if (FConfig.EchoSync && !FSynced && byte == '\x08' && heard == 115200)
                replies += byte;
            continue;
        }
        FPending.push_back(std::uint8_t(byte));
        if (FPending.size() < FrameOverhead - 1)
            continue;
        const std::size_t length = std::size_t(FPending[3]) << 8 | FPending[4];
        if (FPending.size() < length + FrameOverhead)
            continue;
        ByteString frame;
        frame.swap(FPending);
        FSynced = true;
        // At another rate the kernel hears noise.
        if (heard != FBaud) {
            FErrors.push_back("frame heard at " + std::to_string(heard) + " baud, not " +
                              std::to_string(FBaud));
            continue;
        }
        const std::uint8_t sum = std::uint8_t(std::accumulate(frame.begin() + 1, frame.end() - 1, 0u));
        if (frame[1] != 0x7F || sum != frame.back()) {
            FErrors.push_back("malformed command frame");
            continue;
        }
        replies += Command(frame[2], ByteString(frame.begin() + 5, frame.end() - 1));
    }
    return replies;
}

std::string KernelFrameModel::Command(std::uint8_t command, const ByteString& data) {
    switch (command) {
    case 16:
    case 19:
        FCompleted = FCompleted || command == 19;
        return Answer(command, 0);
    case 18:
        return Answer(command, 0, ByteString(FConfig.PartCode.begin(), FConfig.PartCode.end()));
    case 20: {
        const std::uint32_t rate = data.size() == 1 ? RateOfCode(data[0]) : 0;
        if (!rate) {
            FErrors.push_back("baud command with a wrong code");
            return Answer(command, 251);
        }
        FBaud = rate;
        return Answer(command, 0);
    }
    case 22:
        std::fill(FFlash.begin(), FFlash.end(), 0xFF);
        FBusyLeft = FConfig.BusyPolls;
        return Answer(command, 0);
    case 26:
        return Answer(command, 0, {std::uint8_t(FCardChecks++ < FConfig.CardAbsentChecks ? 0 : 1)});
    case 80:
        return Answer(command, 0, {0, std::uint8_t(FBusyLeft > 0 ? (FBusyLeft--, 1) : 0)});
    case 23:
        break;
    default:
        FErrors.push_back("unknown command " + std::to_string(command));
        return {};
    }
    if (data.size() != 4 + KernelBlock) {
        FErrors.push_back("write command of " + std::to_string(data.size()) + " bytes");
        return Answer(command, 251);
    }
    const std::uint32_t address = std::uint32_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
    switch (FFaults.Next(FPort)) {
    case FrameFate::Ignore:
        return {};
    case FrameFate::Nak:
        return Answer(command, 1);
    case FrameFate::FailWrite:
        return Answer(command, 251);
    case FrameFate::Accept:
        break;
    }
    if (address + KernelBlock > FFlash.size()) {
        FErrors.push_back("write beyond the flash at " + std::to_string(address));
        return Answer(command, 251);
    }
    std::copy(data.begin() + 4, data.end(), FFlash.begin() + address);
    FWrites.push_back(address);
    return Answer(command, 0);
}

} // namespace kvsim
