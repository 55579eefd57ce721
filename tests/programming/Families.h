// The device families of the record, block and kernel protocols, each ready to run end to end: its
// firmware file, kernels and instrument model, and what the model's flash must hold afterwards.
#pragma once

#include "programming/EngineRig.h"
#include "sim/InstrumentFaults.h"

#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class FamilyRun {
public:
    virtual ~FamilyRun() = default;
    // The model's flash from address 0, and the bytes it must start with after a successful run.
    virtual Bytes Flash() const = 0;
    virtual const Bytes& Expected() const = 0;
    virtual void SetInstrumentFaults(const kvsim::InstrumentFaults& faults) = 0;
    virtual std::vector<std::string> ModelErrors() const = 0;
    virtual int FramesHeard() const = 0;
    bool FlashHoldsExpected() const {
        const Bytes flash = Flash();
        const Bytes& expected = Expected();
        return flash.size() >= expected.size() && std::equal(expected.begin(), expected.end(), flash.begin());
    }

    EngineRig Rig;
};

// Names: records, typed, slow-typed, restarting, staged, acked, probed, kernel. The file's sections have the
// header type given ("A" or "B").
std::vector<std::string> FamilyNames();
std::unique_ptr<FamilyRun> MakeFamily(const std::string& name, std::size_t sectionSize,
                                      std::uint32_t seed = 1, char sectionType = 'B');

} // namespace kvtest
