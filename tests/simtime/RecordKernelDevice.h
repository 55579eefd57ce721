// A processor programmed through its boot loader and a record kernel: the loader echoes the sync byte 0x00,
// answers 0x55 with 0xAA and takes a kernel's 16-bit length and bytes, echoing each; the kernel announces
// itself with 0xAA and takes records ("S", the data, their sum), answering "O" once a record is taken and
// "W" once it is written, until the end record. A record carries no number: each record taken is written
// after the one before. Variants:
//  - a kernel that reports a write it could not make ("O", then "P"); one that then starts over from the
//    first record and announces itself again; the others drop a record they cannot take without a word;
//  - staged: the device runs its firmware until frame 99 sends it to the loader, and the kernel waits for
//    0x55 at its record rate before the first record; 0x55 between records starts it over; the firmware
//    may answer the kernel command that connects to it;
//  - a kernel that names the bench's layout with one byte at its record rate before the first record;
//  - probe: a second kernel that names the processor and hands back to the loader.
// A record that loses a byte on the way takes the next byte the kernel hears in its place: the kernel is one
// byte behind, and after a record with a wrong sum skips what follows until a byte "S" starts a record for
// it; a byte heard twice leaves it a byte ahead. End records are data frames too, each copy counted: the
// kernel answers each it takes, and hands the device on (to its firmware, or to a bench's) once the line has
// been quiet a while after one. Every byte the loader takes, the firmware's connect and the staged kernel's
// 0x55 are commands, and so is each thing the device says of its own accord.
#pragma once

#include "simtime/SimInstrument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvsimtime {

struct RecordKernelConfig {
    std::uint32_t BootRate = 9600;
    std::uint32_t RecordRate = 38400;
    std::size_t RecordSize = 32;
    std::string Kernel;
    // A refused record is a write that failed ("O", "P"); otherwise a record dropped without a word.
    bool ReportsFailedWrite = false;
    // After a failed write the kernel announces itself again and takes records from the first.
    bool RestartsAfterFailedWrite = false;
    bool Staged = false;
    // The staged device's firmware answers the connect command (kernel command 16).
    bool AnswersConnect = false;
    // The byte the started kernel sends at its record rate before it takes records; 0 for none.
    char LayoutAnswer = 0;
    std::string ProbeKernel;
    std::string ProcessorName;
};

class RecordKernelDevice : public SimInstrument {
public:
    // expected: the records' data the run is to leave in the flash, from its start.
    RecordKernelDevice(RecordKernelConfig config, std::vector<std::uint8_t> expected, FaultSet faults);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;
    // Restarts the kernel (announced) or the processor (silent).
    void Reset(bool announce) override;
    // The kernel took the end record and the device runs its firmware again.
    bool HandsOver() const override { return FEnded && FPhase == Phase::Firmware; }
    // A staged kernel that took the end record hears its copies at its own rate; the program speaking at the
    // firmware's rate is speaking to the firmware.
    bool HandsOverAt(std::uint32_t rate) const override {
        return HandsOver() || (FConfig.Staged && FEnded && rate == FConfig.BootRate);
    }

protected:
    enum class Phase { Firmware, Sync, Length, Body, AwaitStart, Records };
    // The device runs its firmware: after the end record, or before the loader for a staged one.
    virtual void FirmwareByte(char byte);
    virtual void RecordsEnded();
    void Enter(Phase phase, std::uint32_t rate);
    bool Ended() const { return FEnded; }
    // The kernel has ended: what the device runs next takes the line.
    void HandOver();
    bool RecordsRight() const;

private:
    void LoaderByte(char byte);
    void KernelStarted();
    void RecordByte(char byte);
    void TakeByte(char byte);
    // The fault that strikes the byte at place in the record being heard, when one does.
    std::optional<FaultKind> ByteFault(std::size_t place) const;
    void TakeRecord();
    // A frame struck on the way is counted before the kernel can tell its kind: the bytes the program sent
    // for it tell whether it was the end record.
    void CountStruckFrame(char byte);
    void WatchStruckFrame(char byte);
    void TakeEndRecord(const FrameFate& fate);
    void HandOverWhenQuiet();
    // The kernel takes records from the first again.
    void StartRecords();

    RecordKernelConfig FConfig;
    FaultSet FFaults;
    std::vector<std::uint8_t> FExpected;
    Phase FPhase;
    std::size_t FKernelSize = 0;
    int FLengthBytes = 0;
    std::string FBody;
    std::string FFrame;
    std::optional<std::size_t> FStruckFrame;
    std::string FStruckBytes;
    // The fate of a record that lost or gained a byte, taken when the byte was struck.
    std::optional<FrameFate> FCut;
    std::int64_t FLastRecordByteUs = 0;
    std::vector<std::uint8_t> FFlash;
    bool FEnded = false;
    std::vector<std::uint8_t> FFlashAtEnd;
};

} // namespace kvsimtime
