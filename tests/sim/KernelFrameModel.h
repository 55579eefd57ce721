// A programming kernel that speaks command frames and answers each with the command's echo, a status and
// data: connect 16, open 18 (with the part code), end 19, baud 20, erase 22 (busy for a few status polls
// 80), write 23 (4-byte address and 1024 bytes), card check 26. Some kernels first echo 0x08 at 115200 baud
// until the program hears them.
#pragma once

#include "sim/InstrumentModel.h"

namespace kvsim {

struct KernelFrameConfig {
    std::uint32_t ConnectBaud = 9600;
    bool EchoSync = false;
    std::string PartCode = "YQ2452-01";
    // Card checks answered "no card" before one is found.
    int CardAbsentChecks = 0;
    // Status polls answered "busy" after an erase.
    int BusyPolls = 2;
    std::size_t FlashSize = 0x400000;
};

class KernelFrameModel : public InstrumentModel {
public:
    explicit KernelFrameModel(KernelFrameConfig config);

    // Addresses of the blocks written, in order, and whether the end command came.
    std::vector<std::uint32_t> Writes() const;
    bool Completed() const;

private:
    void Heard(const std::string& bytes) override;
    void Command(std::uint8_t command, const std::string& data);

    KernelFrameConfig FConfig;
    std::uint32_t FBaud;
    bool FSynced = false;
    std::string FPending;
    std::vector<std::uint32_t> FWrites;
    int FCardChecks = 0;
    int FBusyLeft = 0;
    bool FCompleted = false;
};

} // namespace kvsim
