/*
 * Plays a programming cable to the port it is attached to, joining a simulated Bluetooth module to
 * a simulated instrument on a second line. The constructor builds that chain from the far end:
 * instrument, its line, the bridge, the radio, then the one cable module the options choose. Bytes
 * from the program enter at Receive, which hands them to the module whether they are commands or
 * linked data. The module reports link changes through LinkChanged, which opens or closes the
 * bridge and switches CTS. Attach supplies the port needed for CTS and for the rate check.
 */
#include "sim/CableModel.h"

#include <cstdio>
#include <cstdlib>

namespace kvsim {

namespace {

// Twelve digits and the terminator fill the buffer; InstrumentAddress gives "008025318501".
std::string Hex(const ModuleAddress& address) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}

// The serial rates of the Free2Move rate codes 1 to 7.
std::uint32_t Free2MoveRate(std::uint8_t code) {
    // The code is the index, so 5 gives 38400; code 0 and codes past 7 give 0.
    static const std::uint32_t rates[] = {0, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code < std::size(rates) ? rates[code] : 0;
}

// The instrument as its line's device, while the cable keeps it to read its flash.
class ServedInstrument : public DeviceModel {
public:
    // Holds only a reference: the SimDevice owns this wrapper, while FInstrument keeps owning the
    // model.
    explicit ServedInstrument(DeviceModel& model) : FModel(model) {}
    std::string Receive(const std::string& bytes) override { return FModel.Receive(bytes); }
    std::vector<std::string> Respond(const std::string& bytes) override { return FModel.Respond(bytes); }
    std::vector<std::string> Quiet() override { return FModel.Quiet(); }
    void Attach(SimPort& port) override { FModel.Attach(port); }

private:
    DeviceModel& FModel;
};

} // namespace

// An unknown name returns false and leaves fault as it was.
bool CableFaultNamed(const std::string& name, CableFault& fault) {
    const std::pair<const char*, CableFault> names[] = {{"none", CableFault::None},
                                                        {"no-module", CableFault::NoModule},
                                                        {"no-link", CableFault::NoLink},
                                                        {"link-drops", CableFault::LinkDrops},
                                                        {"module-error", CableFault::ModuleError}};
    for (const auto& [text, value] : names)
        if (name == text) {
            fault = value;
            return true;
        }
    return false;
}

CableModel::CableModel(CableOptions options) : FOptions(std::move(options)) {
    FirmwareOptions firmware;
    firmware.Rate = InstrumentRate;
    firmware.FrameEntersBootLoader = false;
    FInstrument = std::make_unique<FirmwareInstrument>(firmware);
    // The instrument's own line has its rate: a block reaches it only once it has crossed that line.
    FInstrumentLine.SetPacing(true);
    FInstrumentDevice =
        std::make_unique<SimDevice>(FInstrumentLine, std::make_unique<ServedInstrument>(*FInstrument));
    FBridge = std::make_shared<RadioBridge>(FInstrumentLine, InstrumentRate);

    // The instrument goes in the middle: with two others the index is 2 / 2 = 1, so it is listed
    // second.
    std::vector<RemoteModule> inRange = FOptions.Others;
    if (FOptions.Fault != CableFault::NoModule)
        inRange.insert(inRange.begin() + std::ptrdiff_t(inRange.size() / 2),
                       RemoteModule{InstrumentAddress, InstrumentModuleName});
    // With NoLink the instrument's module is still listed in range, but the radio has no peer to
    // connect to.
    RadioLink radio;
    if (FOptions.Fault != CableFault::NoLink)
        radio.Peers.push_back({InstrumentAddress, FBridge});
    radio.OnLink = [this](bool up) {
        LinkChanged(up);
    };

    if (FOptions.Ezurio) {
        EzurioSetup setup;
        setup.InRange = inRange;
        setup.Radio = radio;
        if (FOptions.Fault == CableFault::ModuleError) {
            setup.FailPrefix = FOptions.FailingCommand;
            setup.ErrorNumber = "09";
        }
        FEzurio = std::make_unique<EzurioModule>();
        FEzurio->Preset(setup);
    } else {
        Free2MoveSetup setup;
        setup.InRange = inRange;
        setup.Radio = radio;
        FFree2Move = std::make_unique<Free2MoveModule>();
        FFree2Move->Preset(setup);
    }
}

CableModel::~CableModel() = default;

void CableModel::Attach(SimPort& port) {
    FPort = &port;
    FBridge->Attach(port);
    port.SetCts(true);
}

std::string CableModel::Receive(const std::string& bytes) {
    if (FLinked) {
        if (!FLinkRate)
            FLinkRate = ModuleRate();
        // The module's serial side hears bytes at another rate as noise, and sends nothing of them on.
        if (FPort && FPort->Line().BaudRate != FLinkRate) {
            FNoise += bytes.size();
            return "";
        }
        // Noise has returned above, so it does not count towards the drop. The block that reaches
        // the limit is lost whole: at 19900 carried, a block of 200 makes 20100, which ends a link
        // limited to 20000.
        FCarried += bytes.size();
        if (FOptions.Fault == CableFault::LinkDrops && FCarried >= FOptions.DropAfterBytes) {
            EndLink();
            return "";
        }
    }
    return FFree2Move ? FFree2Move->Receive(bytes) : FEzurio->Receive(bytes);
}

// Clearing the rate makes Receive read it anew for the next link, since the program may have set
// another in between.
void CableModel::LinkChanged(bool up) {
    FLinked = up;
    FLinkRate = 0;
    FBridge->SetCarrying(up);
    if (FPort)
        FPort->SetCts(!up);
}

// Only asks the module; FLinked itself changes in LinkChanged.
void CableModel::EndLink() {
    if (FFree2Move)
        FFree2Move->EndLink();
    else
        FEzurio->EndLink();
}

std::uint32_t CableModel::ModuleRate() const {
    if (FFree2Move)
        return Free2MoveRate(FFree2Move->Setup().RateCode);
    // The register holds text, so "57600" becomes 57600; a missing register gives 0.
    const auto registers = FEzurio->Setup().Registers;
    const auto rate = registers.find(520);
    return rate == registers.end() ? 0 : std::uint32_t(std::atoi(rate->second.c_str()));
}

std::string CableModel::RemoteAddress() const {
    return FFree2Move ? Hex(FFree2Move->Setup().Remote) : FEzurio->Setup().Remote;
}

} // namespace kvsim
