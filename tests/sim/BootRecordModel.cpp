#include "sim/BootRecordModel.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kvsim {

namespace {

constexpr char EndRecordText[] = "EOP - Do Sign orVORTSEK aabbccdd";

std::vector<ByteString> KnownKernels(const BootRecordConfig& config) {
    std::vector<ByteString> kernels{config.Kernel};
    if (!config.ProbeKernel.empty())
        kernels.push_back(config.ProbeKernel);
    return kernels;
}

} // namespace

BootRecordModel::BootRecordModel(BootRecordConfig config)
    : FConfig(std::move(config)), FLoader(KnownKernels(FConfig)), FState(FConfig.Staged ? Firmware : Loader) {
}

std::vector<ByteString> BootRecordModel::Sessions() const {
    std::lock_guard lock(FMutex);
    return FSessions;
}

bool BootRecordModel::Completed() const {
    std::lock_guard lock(FMutex);
    return FCompleted;
}

std::vector<std::string> BootRecordModel::Respond(const std::string& bytes) {
    std::lock_guard lock(FMutex);
    std::vector<std::string> replies;
    for (char byte : bytes)
        Feed(std::uint8_t(byte), replies);
    return replies;
}

void BootRecordModel::Feed(std::uint8_t byte, std::vector<std::string>& replies) {
    switch (FState) {
    case Firmware:
        FeedFirmware(byte, replies);
        return;
    case Loader:
        FLoader.Feed(byte, Baud(0), FConfig.BootBaud, replies, FErrors);
        if (FLoader.Started())
            KernelStarted(replies);
        return;
    case AwaitStart:
    case Records:
        break;
    }
    if (FFrame.empty()) {
        // Between records: 0x55 (re)starts the staged kernel's transfer from the first record.
        if (byte == 0x55 && FConfig.Staged) {
            if (Baud(0) != 38400) {
                FErrors.push_back("staged kernel started at " + std::to_string(Baud(0)) + " baud");
                return;
            }
            replies.emplace_back(1, '\xAA');
            FState = Records;
            FAddress = 0;
            return;
        }
        if (byte != 'S' || FState != Records)
            return;
    }
    FFrame.push_back(byte);
    if (FFrame.size() == FConfig.RecordSize + 2)
        Record(replies);
}

void BootRecordModel::FeedFirmware(std::uint8_t byte, std::vector<std::string>& replies) {
    // The firmware's frames: kernel command 16 (connect) is answered, firmware frame 99 sends it to the
    // boot loader; anything else is not for it.
    static const ByteString connect{0x02, 0x7F, 16, 0, 0, 0x8F};
    static const ByteString toLoader{0x02, 99, 0, 99, 0x03};
    auto begins = [this](const ByteString& whole) {
        return FFrame.size() <= whole.size() && std::equal(FFrame.begin(), FFrame.end(), whole.begin());
    };
    FFrame.push_back(byte);
    if (FFrame == connect) {
        replies.push_back(std::string("\x02\x7F\x10\x00\x00\x00\x00", 7));
        FFrame.clear();
    } else if (FFrame == toLoader) {
        FFrame.clear();
        FLoader.Reset();
        FState = Loader;
    } else if (!begins(connect) && !begins(toLoader)) {
        FFrame.assign(byte == 0x02 ? 1 : 0, 0x02);
    }
}

void BootRecordModel::KernelStarted(std::vector<std::string>& replies) {
    const int kernel = FLoader.Kernel();
    if (kernel < 0)
        return; // a kernel it does not know: nothing runs
    replies.emplace_back(1, '\xAA');
    if (kernel == 1) {
        // The probe kernel names the processor and goes back to the boot loader.
        replies.push_back(FConfig.ProcessorName);
        FLoader.Reset();
        return;
    }
    FState = FConfig.Staged ? AwaitStart : Records;
    FAddress = 0;
    FFlash.clear();
}

void BootRecordModel::Record(std::vector<std::string>& replies) {
    ByteString frame;
    frame.swap(FFrame);
    if (Baud(0) != FConfig.RecordBaud) {
        FErrors.push_back("record heard at " + std::to_string(Baud(0)) + " baud");
        return;
    }
    const std::uint8_t sum = std::uint8_t(std::accumulate(frame.begin() + 1, frame.end() - 1, 0u));
    if (sum != frame.back()) {
        FErrors.push_back("record with a wrong sum");
        return;
    }
    const bool end = std::memcmp(frame.data() + 1, EndRecordText, 32) == 0;
    if (end) {
        if (FConfig.RecordSize > 32 && frame[33] != 0)
            FErrors.push_back("end record without its zero byte");
        if (FFaults.Silent())
            return;
        replies.emplace_back("O");
        FCompleted = true;
        FSessions.push_back(FFlash);
        if (FConfig.Staged) {
            FState = Firmware;
            FLoader.Reset();
        }
        return;
    }
    switch (FFaults.Next(FPort)) {
    case FrameFate::Ignore:
    case FrameFate::Nak:
        return;
    case FrameFate::FailWrite:
        replies.emplace_back("O");
        replies.emplace_back("P");
        if (FConfig.AnnounceAfterFailedWrite) {
            replies.emplace_back(1, '\xAA');
            FAddress = 0;
        }
        return;
    case FrameFate::Accept:
        break;
    }
    if (FFlash.size() < FAddress + FConfig.RecordSize)
        FFlash.resize(FAddress + FConfig.RecordSize, 0xFF);
    std::copy(frame.begin() + 1, frame.end() - 1, FFlash.begin() + std::ptrdiff_t(FAddress));
    FAddress += FConfig.RecordSize;
    replies.emplace_back("O");
    replies.emplace_back("W");
}

} // namespace kvsim
