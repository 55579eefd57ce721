// A simulated device behind a paced port: what it hears and answers takes its time on the line, and the bytes
// are counted both ways, so that a run can be set against the time its traffic needs.
#pragma once

#include "ComFunWin/SerialTestSupport.h"
#include "sim/SimDevice.h"

#include <atomic>
#include <memory>

namespace kvbench {

// Wraps a model and counts the bytes both ways. The paced port gives them their line time: a request is
// heard once it has crossed the line, a reply leaves at the line's character rate.
class PacedModel : public kvsim::DeviceModel {
public:
    explicit PacedModel(kvsim::DeviceModel* inner) : FInner(inner) {}
    std::string Receive(const std::string& bytes) override {
        In += bytes.size();
        std::string reply = FInner->Receive(bytes);
        Out += reply.size();
        return reply;
    }
    std::unique_ptr<kvsim::DeviceModel> FOwned;
    std::atomic<std::size_t> In{0}, Out{0};

private:
    kvsim::DeviceModel* FInner;
};

struct PacedLine {
    explicit PacedLine(kvsim::DeviceModel* inner) : Model(new PacedModel(inner)) {
        Model->FOwned.reset(inner);
        Device = std::make_unique<kvsim::SimDevice>(Port.Sim, std::unique_ptr<kvsim::DeviceModel>(Model));
        Port.Sim.SetPacing(true);
    }
    double LineSeconds(int baud) const { return double(Model->In + Model->Out) * 10.0 / baud; }
    kvtest::SimulatedDevice Port;
    PacedModel* Model;
    std::unique_ptr<kvsim::SimDevice> Device;
};

} // namespace kvbench
