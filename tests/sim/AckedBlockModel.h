// The 9400 family: after its boot loader and kernel, a setup command at 9600 baud, then at 115200 baud the
// open byte, write commands, 32 KiB bank headers, 64-byte data blocks (0x11 and the data, each answered
// 0x11) and bank ends (0x11 and 0xFF minus the bank's sum, answered 0x06). A bank end is told from a block
// by the pause after it. A bank reaches the flash only when its end carries the right sum.
#pragma once

#include "sim/BootLoader.h"
#include "sim/InstrumentModel.h"

namespace kvsim {

class AckedBlockModel : public InstrumentModel {
public:
    explicit AckedBlockModel(ByteString kernel);

private:
    enum State { Loader, Setup, Open, WriteCommand, BankHeader, Data };
    void Heard(const std::string& bytes) override;
    void Tick() override;
    void Parse();
    bool Take(std::size_t count, ByteString& taken);
    bool ExpectBaud(std::uint32_t baud);

    BootLoader FLoader;
    State FState = Loader;
    ByteString FPending;
    std::uint32_t FBankAddress = 0;
    ByteString FBank;
};

} // namespace kvsim
