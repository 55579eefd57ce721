// The far end of a radio link: the instrument's own module, whose serial side is wired to an instrument
// model on a simulated port of its own. What comes over the link goes to the instrument at the module's
// rate; what the instrument answers goes back over the link to the program's port.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/SimPort.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kvsim {

class RadioBridge : public DeviceModel {
public:
    // Opens the instrument's line at rate, as the module's serial side.
    RadioBridge(SimPort& instrumentLine, std::uint32_t rate);
    ~RadioBridge() override;
    RadioBridge(const RadioBridge&) = delete;
    RadioBridge& operator=(const RadioBridge&) = delete;

    // Bytes from the link to the instrument; its answers come back on their own.
    std::string Receive(const std::string& bytes) override;
    // The program's port, where the instrument's answers go while the link carries them.
    void Attach(SimPort& programPort) override;
    void SetCarrying(bool carrying) { FCarrying = carrying; }

private:
    void Relay();

    int FModuleSide = -1;
    int FWake = -1;
    std::mutex FMutex;
    SimPort* FProgramPort = nullptr;
    std::atomic<bool> FCarrying{false};
    std::thread FThread;
};

} // namespace kvsim
