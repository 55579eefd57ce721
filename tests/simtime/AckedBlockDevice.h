// A device of the 9400 family: its boot loader echoes the sync, answers 0x55 and takes a kernel byte by byte
// with an echo of each; the kernel announces itself, takes the setup command at 9600 baud, then at 115200
// the open byte, write commands, 32 KiB bank headers, 64-byte data blocks (each answered 0x11) and bank ends
// (0x11 and 0xFF minus the bank's sum, told from a block by the pause after them, answered 0x06). A bank
// reaches the flash only when its end carries the sum of the blocks the kernel took.
// Every byte the loader echoes or answers and the kernel's start are commands, a part of their own before the
// kernel's. A kernel gone silent (a twin's) still answers its bank ends.
#pragma once

#include "simtime/SimInstrument.h"

#include <vector>

namespace kvsimtime {

class AckedBlockDevice : public SimInstrument {
public:
    // expected: the flash the run is to leave; kernelSize: the bytes of the kernel the loader takes.
    AckedBlockDevice(std::vector<std::uint8_t> expected, std::size_t kernelSize, FaultSet faults);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;

private:
    enum class State { Sync, KernelLength, KernelBody, Setup, Open, WriteCommand, BankHeader, Data };
    void TakeLoaderByte(char byte);
    void KernelStarted();
    void TakeBlock(const std::string& block);
    void EndBank();
    bool Take(std::size_t count, std::string& taken);

    std::vector<std::uint8_t> FExpected;
    std::vector<std::uint8_t> FFlash;
    std::size_t FKernelLeft;
    State FState = State::Sync;
    std::string FPending;
    // Bytes heard so far: a bank end is two bytes with nothing after them for a while.
    std::uint64_t FHeardCount = 0;
    std::uint32_t FBankAddress = 0;
    std::string FBank;
    bool FEnded = false;
};

} // namespace kvsimtime
