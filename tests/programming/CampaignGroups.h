// Which groups of the pseudo-terminal fault campaigns run, and how many seeded runs each. The routines run
// under every shape of these faults in simulated time (tests/simtime); on the real port, with its I/O thread
// and real waits, a regular run keeps one run with a fault per family, and the device falling silent or
// vanishing, which only a real port shows. The long campaign (KV_CAMPAIGN_RUNS set, make campaign) runs
// every group, that many seeds each.
#pragma once

#include "sim/InstrumentFaults.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace kvtest {

inline bool LongCampaign() {
    return std::getenv("KV_CAMPAIGN_RUNS") != nullptr;
}

// The runs of a group: KV_CAMPAIGN_RUNS in the long campaign, else runsInCheck.
inline int CampaignRuns(int runsInCheck) {
    const char* wanted = std::getenv("KV_CAMPAIGN_RUNS");
    return wanted ? std::atoi(wanted) : runsInCheck;
}

// A device that goes away at one of a clean run's frames: an odd seed vanishes from the line, an even one
// falls silent from there on.
struct GonePlan {
    kvsim::InstrumentFaults Faults;
    std::string Text;
};

inline GonePlan MakeGonePlan(std::uint32_t seed, int frames) {
    std::mt19937 random(seed);
    const int frame = std::uniform_int_distribution<int>(0, std::max(0, frames - 1))(random);
    if (seed % 2)
        return {kvsim::VanishAt(frame), " vanish@" + std::to_string(frame)};
    return {kvsim::SilentFrom(frame), " silent@" + std::to_string(frame)};
}

} // namespace kvtest
