// Shared by the serial port component's tests: a port on an in-memory line, a port on a simulated device,
// and the application's message loop that receives the ports' events.
#pragma once

#include "ComFunWin/SerialPort.h"
#include "platform/SerialPorts.h"
#include "sim/FakeSerialLine.h"
#include "sim/SimPort.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace kvtest {

// A port whose device is an in-memory line on a hand-moved clock.
class FakeLinePort : public TSerialPort {
public:
    FakeLinePort() : TSerialPort(nullptr) {}
    kvsim::FakeSerialLine Line;

protected:
    void CreateHandle() override { AttachHandle(Line.OpenDevice()); }
};

// The serial map lives in the settings store; this process keeps its own, away from every other.
inline void UsePrivateStore() {
    struct PrivateStore {
        PrivateStore() { ::setenv("KESTROVANE_REGISTRY", Folder.Path("registry.reg").c_str(), 1); }
        TempDir Folder;
    };
    static PrivateStore store;
}

// A simulated device entered in the serial map under a port name of its own.
struct SimulatedDevice {
    explicit SimulatedDevice(bool lineChannel = true) : Sim(lineChannel) {
        UsePrivateStore();
        static int next = 40;
        Name = "COM" + std::to_string(next++);
        SetSerialMapEntry(Sim.Path(), Name);
    }
    kvsim::SimPort Sim;
    std::string Name;
};

// Runs the application's message loop, which delivers the ports' events, until condition holds or the time
// is up.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000) {
    return WaitUntil(condition, timeoutMs);
}

// Runs the message loop for a while, whatever comes.
inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

} // namespace kvtest
