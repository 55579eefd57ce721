// An instrument whose flash is programmed over the line: what it holds, what it heard wrong, and the
// faults it makes on purpose.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/InstrumentFaults.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvsim {

using ByteString = std::vector<std::uint8_t>;

class InstrumentModel : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) override {
        std::string all;
        for (const std::string& reply : Respond(bytes))
            all += reply;
        return all;
    }
    void Attach(SimPort& port) override { FPort = &port; }

    void SetFaults(const InstrumentFaults& faults) {
        std::lock_guard lock(FMutex);
        FFaults.Set(faults);
    }
    // The flash from address 0.
    ByteString Flash() const {
        std::lock_guard lock(FMutex);
        return FFlash;
    }
    // Frames that broke the protocol (wrong rate, sum, order or length).
    std::vector<std::string> Errors() const {
        std::lock_guard lock(FMutex);
        return FErrors;
    }
    // Data frames heard so far, as the faults count them.
    int Frames() const {
        std::lock_guard lock(FMutex);
        return FFaults.Frames();
    }

protected:
    // The line's rate now (the rate expected when no port is attached).
    std::uint32_t Baud(std::uint32_t expected) const { return FPort ? FPort->Line().BaudRate : expected; }

    // The model's state, guarded: the device's thread feeds it while a test reads it.
    mutable std::mutex FMutex;
    SimPort* FPort = nullptr;
    FrameFaultCounter FFaults;
    ByteString FFlash;
    std::vector<std::string> FErrors;
};

// The instruments by family name (records, typed, slow-typed, restarting, staged, probed, acked, kernel),
// with the kernels their boot loaders take (the probe kernel second, for "probed").
std::vector<std::string> InstrumentFamilies();
std::unique_ptr<InstrumentModel> MakeInstrument(const std::string& family,
                                                const std::vector<ByteString>& kernels,
                                                const std::string& processorName = "3337");

} // namespace kvsim
