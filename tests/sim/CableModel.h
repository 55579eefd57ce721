// A Bluetooth programming cable and the instrument at the other end of its link, composed of the existing
// models: the cable's module (either kind) on the program's port, the instrument's own module in radio
// range, and behind it the block-protocol instrument on a line of its own at the module's 57600 baud. The
// cable's module holds CTS on until its link is up. Faults: no instrument module in range, a link that
// never comes up, a link that drops part way, "ERROR nn" from the module; silence comes from SimDevice.
#pragma once

#include "sim/EzurioModule.h"
#include "sim/FirmwareInstrument.h"
#include "sim/Free2MoveModule.h"
#include "sim/RadioBridge.h"
#include "sim/SimDevice.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kvsim {

enum class CableFault { None, NoModule, NoLink, LinkDrops, ModuleError };

struct CableOptions {
    bool Ezurio = false;
    CableFault Fault = CableFault::None;
    // LinkDrops: the link ends once this many bytes went over it.
    std::size_t DropAfterBytes = 20000;
    // ModuleError (an Ezurio cable): the commands starting so answer "ERROR 09".
    std::string FailingCommand = "AT+BTR";
    // Modules in range besides the instrument's own, which is listed between them.
    std::vector<RemoteModule> Others{{{0x00, 0x07, 0x80, 0x40, 0x00, 0x01}, "NK160"},
                                     {{0x00, 0x07, 0x80, 0x40, 0x00, 0x02}, "WKZ380_S"}};
};

class CableModel : public DeviceModel {
public:
    static constexpr ModuleAddress InstrumentAddress{0x00, 0x80, 0x25, 0x31, 0x85, 0x01};
    static constexpr const char* InstrumentModuleName = "V-ZEY";
    static constexpr std::uint32_t InstrumentRate = 57600;

    explicit CableModel(CableOptions options = {});
    ~CableModel() override;

    std::string Receive(const std::string& bytes) override;
    void Attach(SimPort& port) override;

    FirmwareInstrument& Instrument() { return *FInstrument; }
    // The images the instrument took; the last one is its flash.
    std::vector<Bytes> Images() const { return FInstrument->Images(); }
    bool Linked() const { return FLinked; }
    // Bytes the link carried, and bytes lost because the program's rate was not the module's.
    std::size_t Carried() const { return FCarried; }
    std::size_t Noise() const { return FNoise; }
    // The remote address the cable's module was pointed at, as 12 hexadecimal digits.
    std::string RemoteAddress() const;

private:
    void LinkChanged(bool up);
    void EndLink();
    // The cable's module's serial rate as the program set it.
    std::uint32_t ModuleRate() const;

    CableOptions FOptions;
    SimPort FInstrumentLine{false};
    std::unique_ptr<FirmwareInstrument> FInstrument;
    // Serves the instrument on its own line; goes before the instrument does.
    std::unique_ptr<SimDevice> FInstrumentDevice;
    std::shared_ptr<RadioBridge> FBridge;
    std::unique_ptr<Free2MoveModule> FFree2Move;
    std::unique_ptr<EzurioModule> FEzurio;
    SimPort* FPort = nullptr;
    std::atomic<bool> FLinked{false};
    std::uint32_t FLinkRate = 0;
    std::atomic<std::size_t> FCarried{0};
    std::atomic<std::size_t> FNoise{0};
};

// The name of each fault for kv-sim ("none", "no-module", "no-link", "link-drops", "module-error").
bool CableFaultNamed(const std::string& name, CableFault& fault);

} // namespace kvsim
