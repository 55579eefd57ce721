// Shared by the serial port component's tests: a port on an in-memory line, a port on a simulated device,
// and the GUI thread's side of the event hand-over.
#pragma once

#include "ComFunWin/SerialEventQueue.h"
#include "ComFunWin/SerialPort.h"
#include "platform/SerialPorts.h"
#include "sim/FakeSerialLine.h"
#include "sim/SimPort.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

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

// Runs the GUI thread's hand-overs until condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!SerialEventQueue().ProcessPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs hand-overs for a while, whatever comes.
inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

} // namespace kvtest
