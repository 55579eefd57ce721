/*
 * Gathers line bytes into command frames and answers them as a programming kernel would. Heard
 * collects a frame in FPending, drops it when the rate or the check is wrong, and otherwise hands
 * it to Command, which changes the flash, the rate and the counters. Writes and Completed read the
 * results under FMutex.
 */
#include "sim/KernelFrameModel.h"

#include "sim/KernelFrame.h"

#include <algorithm>

namespace kvsim {

namespace {

constexpr std::size_t KernelBlock = 1024;

std::uint32_t RateOfCode(std::uint8_t code) {
    // Codes 0 and 1 both mean 9600; a code above 5 gives 0, which Command takes as wrong.
    static const std::uint32_t rates[] = {9600, 9600, 19200, 38400, 57600, 115200};
    return code < 6 ? rates[code] : 0;
}

} // namespace

KernelFrameModel::KernelFrameModel(KernelFrameConfig config)
    : FConfig(std::move(config)), FBaud(FConfig.ConnectBaud) {
    // The fill differs from the 0xFF of an erase, so an untouched flash can be told from an erased
    // one.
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

void KernelFrameModel::Heard(const std::string& bytes) {
    // Read once per call: when a baud command changes FBaud, a further frame in the same bytes is
    // still judged by the old rate.
    const std::uint32_t heard = Baud(FBaud);
    for (char byte : bytes) {
        // Only between frames is 0x02 looked for; inside a frame it is an ordinary byte.
        if (FPending.empty() && byte != '\x02') {
            // Before the first frame some kernels echo 0x08 until the program has heard them.
            if (FConfig.EchoSync && !FSynced && byte == '\x08' && heard == 115200)
                Answer(std::string(1, byte));
            continue;
        }
        FPending.push_back(byte);
        const std::size_t size = KernelFrameSize(FPending);
        if (size == 0 || FPending.size() < size)
            continue;
        std::string frame;
        // Emptying FPending before the checks lets the next frame start afresh even when this one
        // is dropped.
        frame.swap(FPending);
        FSynced = true;
        // At another rate the kernel hears noise.
        if (heard != FBaud) {
            Error("frame heard at " + std::to_string(heard) + " baud, not " + std::to_string(FBaud));
            continue;
        }
        if (!KernelFrameValid(frame)) {
            Error("malformed command frame");
            continue;
        }
        Command(std::uint8_t(frame[2]), KernelFrameData(frame));
    }
}

void KernelFrameModel::Command(std::uint8_t command, const std::string& data) {
    switch (command) {
    case 16:
    case 19:
        // Once set it stays set, even if a new connect follows.
        FCompleted = FCompleted || command == 19;
        Answer(KernelAnswer(command, 0));
        return;
    case 18:
        Answer(KernelAnswer(command, 0, FConfig.PartCode));
        return;
    case 20: {
        const std::uint32_t rate = data.size() == 1 ? RateOfCode(std::uint8_t(data[0])) : 0;
        if (!rate) {
            Error("baud command with a wrong code");
            Answer(KernelAnswer(command, 251));
            return;
        }
        FBaud = rate;
        Answer(KernelAnswer(command, 0));
        return;
    }
    case 22:
        std::fill(FFlash.begin(), FFlash.end(), 0xFF);
        FBusyLeft = FConfig.BusyPolls;
        Answer(KernelAnswer(command, 0));
        return;
    case 26:
        // With CardAbsentChecks 2, the first two checks answer 0 and the third and later ones 1.
        Answer(
            KernelAnswer(command, 0, std::string(1, char(FCardChecks++ < FConfig.CardAbsentChecks ? 0 : 1))));
        return;
    case 80:
        // With BusyPolls 2, the polls after an erase answer 1, 1, then 0.
        Answer(KernelAnswer(command, 0, std::string{'\0', char(FBusyLeft > 0 ? (FBusyLeft--, 1) : 0)}));
        return;
    case 23:
        break;
    default:
        Error("unknown command " + std::to_string(command));
        return;
    }
    if (data.size() != 4 + KernelBlock) {
        Error("write command of " + std::to_string(data.size()) + " bytes");
        Answer(KernelAnswer(command, 251));
        return;
    }
    // The address comes high byte first: 00 00 04 00 is 1024.
    const std::uint32_t address = std::uint32_t(std::uint8_t(data[0])) << 24 |
                                  std::uint32_t(std::uint8_t(data[1])) << 16 |
                                  std::uint32_t(std::uint8_t(data[2])) << 8 | std::uint8_t(data[3]);
    // Only writes of the right length get this far, so others draw no fate. Ignore leaves the
    // program without an answer.
    switch (NextFrame()) {
    case FrameFate::Ignore:
        return;
    case FrameFate::Nak:
        Answer(KernelAnswer(command, 1));
        return;
    case FrameFate::FailWrite:
        Answer(KernelAnswer(command, 251));
        return;
    case FrameFate::Accept:
        break;
    }
    // In a flash of 0x400000 bytes the last block that fits starts at 0x3FFC00.
    if (std::size_t(address) + KernelBlock > FFlash.size()) {
        Error("write beyond the flash at " + std::to_string(address));
        Answer(KernelAnswer(command, 251));
        return;
    }
    std::copy(data.begin() + 4, data.end(), FFlash.begin() + address);
    FWrites.push_back(address);
    Answer(KernelAnswer(command, 0));
}

} // namespace kvsim
