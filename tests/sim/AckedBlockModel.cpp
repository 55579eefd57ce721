/*
 * Plays the instrument's side of a firmware transfer, byte by byte. Heard feeds the boot loader
 * until its kernel starts, then queues the bytes in FPending, where Parse cuts them into commands,
 * headers and blocks according to FState. Accepted blocks gather in FBank. Only Tick ends a bank,
 * since just a pause sets the two bytes of a bank end apart from the start of a block.
 */
#include "sim/AckedBlockModel.h"

#include <algorithm>
#include <numeric>

namespace kvsim {

namespace {

const ByteString SetupCommand{0x53, 0x00, 0x01, 0xC2, 0x00, 0x00, 0x00, 0x1C, 0xCC, 0x01, 0x00, 0x04};
// The 0x11 and 64 data bytes; a full bank of 0x8000 bytes takes 512 such blocks.
constexpr std::size_t BlockFrame = 65;
constexpr std::uint32_t BankSize = 0x8000;

} // namespace

AckedBlockModel::AckedBlockModel(ByteString kernel) : FLoader({std::move(kernel)}) {}

bool AckedBlockModel::ExpectBaud(std::uint32_t baud) {
    const std::uint32_t heard = Baud(baud);
    if (heard != baud)
        Error("kernel heard a frame at " + std::to_string(heard) + " baud, not " + std::to_string(baud));
    return heard == baud;
}

bool AckedBlockModel::Take(std::size_t count, ByteString& taken) {
    // All or nothing: a frame that arrives in pieces stays queued until the rest is heard.
    if (FPending.size() < count)
        return false;
    taken.assign(FPending.begin(), FPending.begin() + std::ptrdiff_t(count));
    FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(count));
    return true;
}

void AckedBlockModel::Heard(const std::string& bytes) {
    for (char byte : bytes) {
        if (FState == Loader) {
            const BootLoader::Step step = FLoader.Feed(std::uint8_t(byte), Baud(9600), 9600);
            if (!step.Error.empty())
                Error(step.Error);
            if (!step.Reply.empty())
                Answer(step.Reply);
            // Index 0 is the one kernel given to the constructor. After an unknown one the state
            // stays Loader, and the started loader ignores further bytes.
            if (FLoader.Started() && FLoader.Kernel() == 0) {
                Answer("\xAA");
                FState = Setup;
            }
            continue;
        }
        FPending.push_back(std::uint8_t(byte));
    }
    Parse();
}

void AckedBlockModel::Parse() {
    ByteString frame;
    // Each pass takes bytes from the queue or returns, so the loop ends when too few are left for
    // the next frame.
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
            // The bytes are taken before the rate is checked, so a command at a wrong rate is
            // dropped and the state still waits for it.
            if (!Take(expected.size(), frame))
                return;
            // At another rate the kernel hears noise.
            if (!ExpectBaud(FState == Setup ? 9600 : 115200))
                break;
            // A wrong command is noted, yet answered and passed like the right one.
            if (frame != expected)
                Error("unexpected command in state " + std::to_string(int(FState)));
            Answer("\x06");
            FState = FState == Setup ? Open : FState == Open ? WriteCommand : BankHeader;
            break;
        }
        case BankHeader: {
            if (!Take(8, frame))
                return;
            // High byte first: 00 00 80 00 is 0x8000, the second bank.
            const std::uint32_t address =
                std::uint32_t(frame[0]) << 24 | frame[1] << 16 | frame[2] << 8 | frame[3];
            const std::uint32_t length =
                std::uint32_t(frame[4]) << 24 | frame[5] << 16 | frame[6] << 8 | frame[7];
            // Banks must come in order without gaps: each address equals the flash size so far, 0,
            // then 0x8000, then 0x10000.
            if (length != BankSize || address % BankSize != 0 || address != FFlash.size())
                Error("unexpected bank header at " + std::to_string(address));
            FBankAddress = address;
            FBank.clear();
            Answer("\x11");
            FState = Data;
            break;
        }
        case Data:
            if (FPending.size() < BlockFrame)
                return;
            Take(BlockFrame, frame);
            if (frame[0] != 0x11)
                Error("data block without its 0x11");
            switch (NextFrame()) {
            case FrameFate::Ignore:
                break;
            case FrameFate::Nak:
            case FrameFate::FailWrite:
                Answer("\x15");
                break;
            case FrameFate::Accept:
                // Only an accepted block joins the bank, so one that was refused or left
                // unanswered can be sent again without being stored twice.
                FBank.insert(FBank.end(), frame.begin() + 1, frame.end());
                Answer("\x11");
                break;
            }
            break;
        }
    }
}

void AckedBlockModel::Tick() {
    // Two bytes and a pause in the data: the bank's end.
    if (FState != Data || FPending.size() != 2 || FPending[0] != 0x11)
        return;
    const std::uint8_t sum = std::uint8_t(std::accumulate(FBank.begin(), FBank.end(), 0u));
    // A bank whose sum ends in 0x34 needs 0xCB here.
    const bool good = FPending[1] == std::uint8_t(0xFF - sum);
    FPending.clear();
    // No answer and no change to the bank or state, so the end can be sent again; the same holds
    // after a wrong sum.
    if (FramesSilent())
        return;
    if (!good) {
        Answer("\x15");
        return;
    }
    if (FFlash.size() < FBankAddress + FBank.size())
        FFlash.resize(FBankAddress + FBank.size(), 0xFF);
    std::copy(FBank.begin(), FBank.end(), FFlash.begin() + FBankAddress);
    FBank.clear();
    Answer("\x06");
    FState = WriteCommand;
}

} // namespace kvsim
