// A gas bench: a record kernel that names the bench's layout ("S" short, "I" to be identified) takes the
// section in records; then the bench firmware answers framed ASCII commands at 9600 baud ("ID", "SM" with
// 0x81 or 0x80, "SP" 'F'). A bench of kind A names itself at once. One of kind B that needs an extra section
// takes every byte after an accepted prepare as that section until the line has been quiet a while; it names
// itself once it holds it. Each bench command it hears whole counts as a data frame, after the records.
#pragma once

#include "simtime/RecordKernelDevice.h"

namespace kvsimtime {

enum class BenchKind { A, B };

class GasBenchDevice : public RecordKernelDevice {
public:
    // extra: the section the bench takes after a prepare; empty for a bench of the short layout.
    GasBenchDevice(RecordKernelConfig config, std::vector<std::uint8_t> records,
                   std::vector<std::uint8_t> extra, FaultSet faults, BenchKind kind = BenchKind::B);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    // The records and the extra section are the file's, and the bench was told the section's end.
    bool ImageRight() const override;

private:
    void RecordsEnded() override;
    void FirmwareByte(char byte) override;
    void BenchFrame(const std::string& body);
    void ExtraByte(char byte);

    std::vector<std::uint8_t> FExpectedExtra;
    BenchKind FKind;
    bool FInBench = false;
    bool FInFrame = false;
    std::string FBody;
    bool FPrepared = false;
    std::vector<std::uint8_t> FExtra;
    std::int64_t FLastExtraUs = 0;
    bool FExtraTaken = false;
    bool FToldEnd = false;
};

} // namespace kvsimtime
