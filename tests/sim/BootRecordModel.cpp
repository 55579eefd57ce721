#include "sim/BootRecordModel.h"

#include <algorithm>

namespace kvsim {

namespace {

std::vector<ByteString> KnownKernels(const BootRecordConfig& config) {
    std::vector<ByteString> kernels{config.Kernel};
    if (!config.ProbeKernel.empty())
        kernels.push_back(config.ProbeKernel);
    return kernels;
}

} // namespace

BootRecordModel::BootRecordModel(BootRecordConfig config)
    : BootDevice(KnownKernels(config)), FConfig(std::move(config)) {
    BootRate = FConfig.BootBaud;
    RecordRate = FConfig.RecordBaud;
    RecordSize = FConfig.RecordSize;
    RestartOn55 = FConfig.Staged;
    AnnounceAfterFailedWrite = FConfig.AnnounceAfterFailedWrite;
    FPhase = FConfig.Staged ? Phase::Firmware : Phase::Loader;
}

void BootRecordModel::FirmwareByte(std::uint8_t byte) {
    // The firmware's frames: kernel command 16 (connect) is answered, firmware frame 99 sends it to the
    // boot loader; anything else is not for it.
    static const ByteString connect{0x02, 0x7F, 16, 0, 0, 0x8F};
    static const ByteString toLoader{0x02, 99, 0, 99, 0x03};
    auto begins = [this](const ByteString& whole) {
        return FFrame.size() <= whole.size() && std::equal(FFrame.begin(), FFrame.end(), whole.begin());
    };
    FFrame.push_back(byte);
    if (FFrame == connect) {
        Answer(std::string("\x02\x7F\x10\x00\x00\x00\x00", 7));
        FFrame.clear();
    } else if (FFrame == toLoader) {
        FFrame.clear();
        EnterLoader();
    } else if (!begins(connect) && !begins(toLoader)) {
        FFrame.assign(byte == 0x02 ? 1 : 0, 0x02);
    }
}

void BootRecordModel::KernelStarted(int kernel) {
    if (kernel != 1) {
        BootDevice::KernelStarted(kernel);
        if (kernel == 0 && FConfig.Staged)
            EnterRecords(Phase::AwaitStart);
        return;
    }
    // The probe kernel names the processor and goes back to the boot loader.
    Answer("\xAA");
    Answer(FConfig.ProcessorName);
    EnterLoader();
}

void BootRecordModel::RecordsEnded() {
    if (FConfig.Staged)
        FPhase = Phase::Firmware;
}

} // namespace kvsim
