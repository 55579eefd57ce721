// One programming run end to end: an instrument model served on a pseudo-terminal that the serial map
// names as a COM port, a host with a real serial port opened on it, the firmware file and kernels of the
// test, and the procedure's Execute with what it showed and how long it took.
#pragma once

#include "programming/FirmwareFixture.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "sim/DeviceModel.h"
#include "sim/FirmwareInstrument.h"
#include "sim/MemoryInstrument.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kvtest {

struct RunOutcome {
    bool Succeeded = false;
    // The text of an exception that left Execute (the main window shows it).
    std::optional<std::string> Error;
    std::vector<std::uint8_t> Messages;
    std::int64_t Ms = 0;
    // A failure the operator is told about: a message or an error.
    bool Reported() const { return !Messages.empty() || Error.has_value(); }
};

class EngineRig {
public:
    // With modemLines the device's lines (CTS and the others) reach the program's port.
    explicit EngineRig(bool modemLines = false);
    ~EngineRig();

    // Serves the model; the rig keeps it alive until its end.
    template <typename Model>
    Model& Serve(std::unique_ptr<Model> model) {
        Model& served = *model;
        // Every device keeps its line's rate, as on the hardware, a cable's module as well as an instrument:
        // the program times answers against it, and a device hears a frame only once it has crossed the line.
        FPort.SetPacing(true);
        // One device on the line at a time.
        FDevice.reset();
        FDevice = std::make_unique<kvsim::SimDevice>(FPort, std::move(model));
        return served;
    }
    kvsim::SimDevice& Device() { return *FDevice; }
    kvsim::SimPort& Line() { return FPort; }

    // Writes the firmware file and loads it into the host; the sections' data are kept for comparing.
    void UseFirmware(const std::vector<FirmwareSection>& sections);
    const Bytes& SectionData(int n) const { return FSections.at(std::size_t(n)).Data; }
    std::string FirmwarePath() const { return FFolder.Path("firmware.pro"); }
    // A kernel file in the host's kernel folder; Open opens it as the run's preparation does.
    void AddKernel(const std::string& name, const Bytes& bytes);
    void OpenKernel(const std::string& name);

    // Opens the port and runs the procedure as the main window does.
    RunOutcome Run();
    // Runs one routine of the procedure the same way.
    RunOutcome Run(const std::function<bool(ProgrammingProcedure&)>& routine);

    TestHost Host;

private:
    TempDir FFolder;
    kvsim::SimPort FPort;
    std::unique_ptr<kvsim::SimDevice> FDevice;
    std::vector<FirmwareSection> FSections;
    std::unique_ptr<ScopedHost> FInstalled;
};

} // namespace kvtest
