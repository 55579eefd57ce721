// An instrument whose flash is programmed over the line: what it holds, what it heard wrong, and the
// faults it makes on purpose.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/InstrumentFaults.h"

#include <cstdint>
#include <memory>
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

    virtual void SetFaults(const InstrumentFaults& faults) = 0;
    // The flash from address 0.
    virtual ByteString Flash() const = 0;
    // Frames that broke the protocol (wrong rate, sum, order or length).
    virtual std::vector<std::string> Errors() const = 0;
    // Data frames heard so far, as the faults count them.
    virtual int Frames() const = 0;

protected:
    SimPort* FPort = nullptr;
};

// The instruments by family name (records, typed, slow-typed, restarting, staged, probed, acked, kernel),
// with the kernels their boot loaders take (the probe kernel second, for "probed").
std::vector<std::string> InstrumentFamilies();
std::unique_ptr<InstrumentModel> MakeInstrument(const std::string& family,
                                                const std::vector<ByteString>& kernels,
                                                const std::string& processorName = "3337");

} // namespace kvsim
