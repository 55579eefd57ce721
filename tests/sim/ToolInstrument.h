// Simulated instruments that the device data tool reaches with its own frames: the KH-9400 (raw byte frames
// with a checksum byte), the PF-9700 (ASCII frames with hexadecimal checksums) and the VAVI address
// receivers of the gas analysers and opacimeters, which echo the address frame.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/Guarded.h"

#include <array>
#include <string>

namespace kvsim {

enum class ToolKind { Kh9400, Pf9700, Vavi };

struct ToolData {
    std::string Serial = "123456789012";
    std::string Date = "311299    ";
    std::array<std::string, 5> Lines{};
    std::string Examiner;
    std::string VaviAddress;
    bool LowerCaseDigits = false; // the PF-9700 writes its checksum digits in lower case
    int Requests = 0;
};

class ToolInstrument : public DeviceModel {
public:
    explicit ToolInstrument(ToolKind kind) : FKind(kind) {}
    std::string Receive(const std::string& bytes) override;

    ToolData Data() const;
    void Preset(const ToolData& data);

private:
    std::string Kh(ToolData& d);
    std::string Pf(ToolData& d);
    std::string Vavi(ToolData& d);

    ToolKind FKind;
    Guarded<ToolData> FState;
    std::string FPending;
};

} // namespace kvsim
