// An instrument programmed through its boot loader and a record kernel, which ends at the end record.
// Variants:
//  - staged: the instrument runs its firmware; the firmware frame 99 sends it to the boot loader (a kernel
//    command 16 is answered meanwhile), and the started kernel waits for 0x55 at 38400 baud before records;
//    after the end record the instrument runs its firmware again.
//  - announce after a failed write: the kernel restarts and sends 0xAA again, taking records from the
//    first.
//  - probe: a second kernel that only names the processor and hands back to the boot loader.
#pragma once

#include "sim/BootDevice.h"

namespace kvsim {

struct BootRecordConfig {
    std::uint32_t BootBaud = 9600;
    std::uint32_t RecordBaud = 38400;
    std::size_t RecordSize = 32;
    ByteString Kernel;
    bool Staged = false;
    bool AnnounceAfterFailedWrite = false;
    ByteString ProbeKernel;
    std::string ProcessorName;
};

class BootRecordModel : public BootDevice {
public:
    explicit BootRecordModel(BootRecordConfig config);

    bool Completed() const { return EndRecordSeen(); }

private:
    void FirmwareByte(std::uint8_t byte) override;
    void KernelStarted(int kernel) override;
    void RecordsEnded() override;

    BootRecordConfig FConfig;
    ByteString FFrame;
};

} // namespace kvsim
