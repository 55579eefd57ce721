// A gas bench: its processor's boot loader takes a kernel (optionally after a probe kernel that names the
// processor), the kernel tells the bench's layout ("S" or "I") and takes the section in 32-byte records at
// 38400 baud; then the bench firmware answers its framed ASCII commands at 9600 baud with two stop bits, and
// a bench of kind B takes a further section byte by byte after "prepare".
#pragma once

#include "sim/BootDevice.h"

#include <set>

namespace kvsim {

struct GasBenchOptions {
    // The probe kernel's answer ("3337", "2134A", "2134"); empty: no probe comes first.
    std::string ProbeAnswer = {};
    // The kernel's layout byte: 'S', 'I', or 0 for none.
    char KernelAnswer = 'S';
    // 'A', 'B', or 0 for a bench that does not say what it is.
    char Kind = 'A';
    // How late the bench's answers to a set mode start and to a prepare leave.
    int StartLateMs = 0;
    int PrepareLateMs = 0;
    // The set mode starts and prepares, counted from 0, that the bench refuses.
    std::set<int> RefusedStarts = {};
    std::set<int> RefusedPrepares = {};
    // Line noise just before and just after every answer to a prepare.
    std::string PrepareNoiseBefore = {};
    std::string PrepareNoiseAfter = {};
};

class GasBenchInstrument : public BootDevice {
public:
    explicit GasBenchInstrument(GasBenchOptions options = {});

    Bytes ProbeKernel() const;
    // The section taken byte by byte by a bench of kind B.
    Bytes Extra() const;

private:
    void KernelStarted(int kernel) override;
    void RecordsEnded() override;
    void FirmwareByte(std::uint8_t byte) override;
    void Tick() override;
    void BenchFrame(const std::string& body);

    GasBenchOptions FOptions;
    bool FProbed = false;
    Bytes FProbeKernel;
    std::string FBody;
    bool FInFrame = false;
    int FStarts = 0;
    int FPrepares = 0;
    bool FPrepared = false;
    bool FExtraTaken = false;
    Bytes FExtra;
    bool FExtraSeen = false;
};

} // namespace kvsim
