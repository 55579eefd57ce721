// An instrument programmed through its boot loader and a record kernel: the kernel takes "S", N data bytes
// and their sum, answers "O" when the record arrived whole and "W" once it is written (or "P" when writing
// failed), and ends at the end record. Variants:
//  - staged: the instrument runs its firmware; the firmware frame 99 sends it to the boot loader (a kernel
//    command 16 is answered meanwhile), and the started kernel waits for 0x55 at 38400 baud before records;
//    after the end record the instrument runs its firmware again.
//  - announce after a failed write: the kernel restarts and sends 0xAA again, taking records from the
//    first.
//  - probe: a second kernel that only names the processor and hands back to the boot loader.
#pragma once

#include "sim/BootLoader.h"
#include "sim/InstrumentModel.h"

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

class BootRecordModel : public InstrumentModel {
public:
    explicit BootRecordModel(BootRecordConfig config);

    std::vector<std::string> Respond(const std::string& bytes) override;

    // The flash as written, whether the end record arrived, and what broke the protocol.
    // The flash as each kernel session left it at its end record (several sections, one after another).
    std::vector<ByteString> Sessions() const;
    bool Completed() const;

private:
    enum State { Firmware, Loader, AwaitStart, Records };
    void Feed(std::uint8_t byte, std::vector<std::string>& replies);
    void FeedFirmware(std::uint8_t byte, std::vector<std::string>& replies);
    void KernelStarted(std::vector<std::string>& replies);
    void Record(std::vector<std::string>& replies);

    BootRecordConfig FConfig;
    BootLoader FLoader;
    State FState;
    ByteString FFrame;
    std::vector<ByteString> FSessions;
    std::size_t FAddress = 0;
    bool FCompleted = false;
};

} // namespace kvsim
