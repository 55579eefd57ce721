// The boot side of an instrument: the processor's boot loader (sync bytes echoed, 0x55 answered 0xAA, the
// kernel taken byte by byte with an echo of each) and the record kernel it starts ("S", N data bytes, their
// sum; answered "O" when taken and "W" once written, or "P" when writing failed; the end record closes the
// session). Before and after, the device runs its firmware, which the families that have one play.
#pragma once

#include "sim/BootLoader.h"
#include "sim/InstrumentModel.h"

namespace kvsim {

class BootDevice : public InstrumentModel {
public:
    // The last kernel started, the records' data from address 0, and whether the end record came.
    ByteString Kernel() const;
    ByteString RecordData() const { return Flash(); }
    bool EndRecordSeen() const;
    // The flash as each kernel session left it at its end record (several sections, one after another).
    std::vector<ByteString> Sessions() const;

    static constexpr const char* EndRecordText = "EOP - Do Sign orVORTSEK aabbccdd";

protected:
    // The kernels the boot loader knows; none: it takes any.
    explicit BootDevice(std::vector<ByteString> kernels = {});

    enum class Phase { Firmware, Loader, AwaitStart, Records };
    void Heard(const std::string& bytes) override;
    // A byte for the firmware, in the firmware phase.
    virtual void FirmwareByte(std::uint8_t) {}
    // The loader started a kernel (its index among the known ones, -1 for another): by default it announces
    // itself and takes records.
    virtual void KernelStarted(int kernel);
    // The end record has been answered.
    virtual void RecordsEnded() {}

    void EnterLoader();
    void EnterRecords(Phase phase);

    std::uint32_t BootRate = 9600;
    std::uint32_t RecordRate = 38400;
    std::size_t RecordSize = 32;
    // 0x55 between records starts the transfer again from the first record.
    bool RestartOn55 = false;
    // After a failed write the kernel starts again and announces itself.
    bool AnnounceAfterFailedWrite = false;
    // The device listens at the rate of its phase only (bytes at another rate are noise); otherwise it
    // hears every byte and notes one at a wrong rate as an error.
    bool ListensAtItsRate = false;
    // A firmware frame answered late holds back what comes after it too, as the records do.
    bool FirmwareFramesInTurn = false;
    Phase FPhase = Phase::Loader;
    BootLoader FLoader;

private:
    void RecordByte(std::uint8_t byte);
    void Record();

    ByteString FFrame;
    // The record being taken lost its last byte on the line: another byte completes it, with a wrong sum
    // as a rule, which is the line's fault and not the program's.
    bool FCut = false;
    ByteString FKernel;
    std::vector<ByteString> FSessions;
    std::size_t FAddress = 0;
    bool FEndSeen = false;
    bool FEndSeenInSession = false;
};

} // namespace kvsim
