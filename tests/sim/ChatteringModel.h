// A device that talks out of turn: besides answering as the model it wraps, it sends a byte whenever the line
// has been quiet for its interval, for a set time (then it falls silent, so that a program that waits for
// the chatter to end still ends).
#pragma once

#include "sim/DeviceModel.h"

#include <chrono>
#include <memory>

namespace kvsim {

class ChatteringModel : public DeviceModel {
public:
    ChatteringModel(std::unique_ptr<DeviceModel> inner, int intervalMs, int forMs, char byte = '\x55');

    std::string Receive(const std::string& bytes) override { return FInner->Receive(bytes); }
    std::vector<std::string> Respond(const std::string& bytes) override { return FInner->Respond(bytes); }
    std::vector<std::string> Quiet() override;
    void Attach(SimPort& port) override { FInner->Attach(port); }

    DeviceModel& Inner() { return *FInner; }

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<DeviceModel> FInner;
    Clock::duration FInterval;
    Clock::time_point FUntil;
    Clock::time_point FNext;
    char FByte;
};

} // namespace kvsim
