/*
 * Passes on the wrapped model's replies to a quiet line and adds one chatter byte per interval
 * until the deadline fixed at construction.
 */
#include "sim/ChatteringModel.h"

namespace kvsim {

ChatteringModel::ChatteringModel(std::unique_ptr<DeviceModel> inner, int intervalMs, int forMs, char byte)
    : FInner(std::move(inner)), FInterval(std::chrono::milliseconds(intervalMs)),
      FUntil(Clock::now() + std::chrono::milliseconds(forMs)), FNext(Clock::now()), FByte(byte) {}

std::vector<std::string> ChatteringModel::Quiet() {
    std::vector<std::string> replies = FInner->Quiet();
    const Clock::time_point now = Clock::now();
    if (now < FUntil && now >= FNext) {
        replies.emplace_back(1, FByte);
        // Counted from now, so a late call does not cause a burst.
        FNext = now + FInterval;
    }
    return replies;
}

} // namespace kvsim
