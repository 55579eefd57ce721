// A simulated Free2Move serial Bluetooth module: its byte-oriented command set, a setup the tests can read
// and preset, the modules its inquiry finds and the radio link of a master.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/Guarded.h"
#include "sim/Radio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvsim {

struct Free2MoveSetup {
    std::uint8_t Role = 2;
    std::uint8_t RateCode = 3; // 1 2400 ... 7 115200
    bool Extended = false;     // code 3 with the extended mode: 125000
    std::uint8_t VersionMajor = 3, VersionMinor = 10;
    std::string Name = "NK160";
    std::string Service = "Serial";
    std::string Pin;
    ModuleAddress Local{0x00, 0x07, 0x80, 0x12, 0x34, 0x56};
    ModuleAddress Remote{};
    ModuleAddress Aux{};
    std::vector<RemoteModule> InRange;
    RadioLink Radio; // a master links when it leaves command mode
    // An inquiry entry with this status instead of 1 (0: none).
    std::uint8_t BadInquiryStatus = 0;
    int Pings = 0;
    int Exits = 0;
    std::vector<std::uint8_t> Commands; // codes received, in order
};

class Free2MoveModule : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) override;

    // The module's setup, shared with the tests while the model serves.
    Free2MoveSetup Setup() const;
    void Preset(const Free2MoveSetup& setup);
    // The link drops and the module takes commands again.
    void EndLink();

private:
    std::string Answer(std::uint8_t code, const std::string& payload, Free2MoveSetup& s);

    Guarded<Free2MoveSetup> FSetup;
    std::string FPending;
};

} // namespace kvsim
