// The boot side of an instrument: the processor's boot loader (sync bytes echoed, 0x55 answered 0xAA, the
// kernel taken byte by byte with an echo of each) and the kernel's record transfer ("S", N data bytes, their
// sum; answered "O" when taken and "W" when written; the end record closes it).
#pragma once

#include "sim/Instrument.h"

namespace kvsim {

class BootDevice : public Instrument {
public:
    using Instrument::Instrument;

    Bytes Kernel() const;
    // The data of every record taken, in order.
    Bytes RecordData() const;
    bool EndRecordSeen() const;

    static constexpr const char* EndRecordText = "EOP - Do Sign orVORTSEK aabbccdd";

protected:
    // From the sync to the kernel's 0xAA, at BootRate; false when the program went quiet first.
    bool BootDownload(int idleMs);
    // Records of size n until the end record; false when the program went quiet first.
    bool Records(std::size_t n, int idleMs);

    std::uint32_t BootRate = 9600;

private:
    Bytes FKernel;
    Bytes FRecords;
    bool FEndSeen = false;
};

} // namespace kvsim
