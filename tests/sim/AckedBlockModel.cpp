#include "sim/AckedBlockModel.h"

#include <algorithm>
#include <numeric>

namespace kvsim {

namespace {

const ByteString SetupCommand{0x53, 0x00, 0x01, 0xC2, 0x00, 0x00, 0x00, 0x1C, 0xCC, 0x01, 0x00, 0x04};
constexpr std::size_t BlockFrame = 65;
constexpr std::uint32_t BankSize = 0x8000;

} // namespace

AckedBlockModel::AckedBlockModel(ByteString kernel) : FLoader({std::move(kernel)}) {}

bool AckedBlockModel::ExpectBaud(std::uint32_t baud) {
    const std::uint32_t heard = Baud(baud);
    if (heard != baud)
        FErrors.push_back("kernel heard a frame at " + std::to_string(heard) + " baud, not " +
                          std::to_string(baud));
    return heard == baud;
}

bool AckedBlockModel::Take(std::size_t count, ByteString& taken) {
    if (FPending.size() < count)
        return false;
    taken.assign(FPending.begin(), FPending.begin() + std::ptrdiff_t(count));
    FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(count));
    return true;
}

std::vector<std::string> AckedBlockModel::Respond(const std::string& bytes) {
    std::lock_guard lock(FMutex);
    std::vector<std::string> replies;
    for (char byte : bytes) {
        if (FState == Loader) {
            const std::uint32_t baud = Baud(9600);
            FLoader.Feed(std::uint8_t(byte), baud, 9600, replies, FErrors);
            if (FLoader.Started() && FLoader.Kernel() == 0) {
                replies.emplace_back(1, '\xAA');
                FState = Setup;
            }
            continue;
        }
        FPending.push_back(std::uint8_t(byte));
    }
    Parse(replies);
    return replies;
}

void AckedBlockModel::Parse(std::vector<std::string>& replies) {
    ByteString frame;
    for (;;) {
        switch (FState) {
        case Loader:
            return;
        case Setup:
        case Open:
        case WriteCommand: {
            // Fixed commands, each answered 0x06: the setup at 9600 baud, the rest at 115200.
            static const ByteString open{0x06}, write{0x57, 0x00};
            const ByteString& expected = FState == Setup ? SetupCommand : FState == Open ? open : write;
            if (!Take(expected.size(), frame))
                return;
            // At another rate the kernel hears noise.
            if (!ExpectBaud(FState == Setup ? 9600 : 115200))
                break;
            if (frame != expected)
                FErrors.push_back("unexpected command in state " + std::to_string(int(FState)));
            replies.emplace_back("\x06");
            FState = FState == Setup ? Open : FState == Open ? WriteCommand : BankHeader;
            break;
        }
        case BankHeader: {
            if (!Take(8, frame))
                return;
            const std::uint32_t address =
                std::uint32_t(frame[0]) << 24 | frame[1] << 16 | frame[2] << 8 | frame[3];
            const std::uint32_t length =
                std::uint32_t(frame[4]) << 24 | frame[5] << 16 | frame[6] << 8 | frame[7];
            if (length != BankSize || address % BankSize != 0 || address != FFlash.size())
                FErrors.push_back("unexpected bank header at " + std::to_string(address));
            FBankAddress = address;
            FBank.clear();
            replies.emplace_back("\x11");
            FState = Data;
            break;
        }
        case Data:
            if (FPending.size() < BlockFrame)
                return;
            Take(BlockFrame, frame);
            if (frame[0] != 0x11)
                FErrors.push_back("data block without its 0x11");
            switch (FFaults.Next(FPort)) {
            case FrameFate::Ignore:
                break;
            case FrameFate::Nak:
            case FrameFate::FailWrite:
                replies.emplace_back("\x15");
                break;
            case FrameFate::Accept:
                FBank.insert(FBank.end(), frame.begin() + 1, frame.end());
                replies.emplace_back("\x11");
                break;
            }
            break;
        }
    }
}

std::vector<std::string> AckedBlockModel::Quiet() {
    std::lock_guard lock(FMutex);
    std::vector<std::string> replies;
    // Two bytes and a pause in the data: the bank's end.
    if (FState != Data || FPending.size() != 2 || FPending[0] != 0x11)
        return replies;
    const std::uint8_t sum = std::uint8_t(std::accumulate(FBank.begin(), FBank.end(), 0u));
    const bool good = FPending[1] == std::uint8_t(0xFF - sum);
    FPending.clear();
    if (FFaults.Silent())
        return replies;
    if (!good) {
        replies.emplace_back("\x15");
        return replies;
    }
    if (FFlash.size() < FBankAddress + FBank.size())
        FFlash.resize(FBankAddress + FBank.size(), 0xFF);
    std::copy(FBank.begin(), FBank.end(), FFlash.begin() + FBankAddress);
    FBank.clear();
    replies.emplace_back("\x06");
    FState = WriteCommand;
    return replies;
}

} // namespace kvsim
