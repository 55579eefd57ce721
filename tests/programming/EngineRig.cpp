/*
 * Connects a simulated device to a test host through a mapped serial port and runs a programming
 * procedure over it. The constructor maps the port, the test then adds firmware and kernels, and
 * Run opens the port, calls the routine and gathers the result.
 */
#include "programming/EngineRig.h"

#include "platform/Clock.h"
#include "platform/SerialPorts.h"

namespace kvtest {

namespace {

// Counting up from COM60 gives each rig in the process its own entry in the serial map.
std::string NextPortName() {
    static int next = 60;
    return "COM" + std::to_string(next++);
}

} // namespace

EngineRig::EngineRig(bool modemLines) : FPort(modemLines), FInstalled(std::make_unique<ScopedHost>(Host)) {
    const std::string name = NextPortName();
    SetSerialMapEntry(FPort.Path(), name);
    Host.Comm->SetPort(name);
    Host.KernelFolder = FFolder.Root();
}

EngineRig::~EngineRig() {
    Host.Comm->Close();
    FDevice.reset();
}

void EngineRig::UseFirmware(const std::vector<FirmwareSection>& sections) {
    FSections = sections;
    const std::string path = FirmwarePath();
    WriteFile(path, FirmwareBytes(sections));
    Host.LoadFirmware(path);
}

void EngineRig::AddKernel(const std::string& name, const Bytes& bytes) {
    WriteFile(FFolder.Path(name), bytes);
}

void EngineRig::OpenKernel(const std::string& name) {
    Host.OpenKernelFile(name, true);
    // Forgets this opening, so the list afterwards shows what the run itself opens.
    Host.KernelsOpened.clear();
}

RunOutcome EngineRig::Run() {
    return Run([](ProgrammingProcedure& procedure) {
        procedure.Execute();
        return procedure.Succeeded;
    });
}

RunOutcome EngineRig::Run(const std::function<bool(ProgrammingProcedure&)>& routine) {
    RunOutcome outcome;
    const std::int64_t start = platform::Clock().NowMs();
    try {
        Host.Comm->Open();
        ProgrammingProcedure procedure(true);
        outcome.Succeeded = routine(procedure);
    } catch (const std::exception& e) {
        // An exception from opening the port lands here too, and Succeeded stays false.
        outcome.Error = e.what();
    }
    outcome.Ms = platform::Clock().NowMs() - start;
    // The host's messages pile up over runs, so a test that reuses a rig must clear them in
    // between.
    outcome.Messages = Host.Messages;
    Host.Comm->Close();
    return outcome;
}

} // namespace kvtest
