// Faults that meet in one run, for the fault campaigns: two to four, each drawn from an answer later than the
// answer wait and the settle wait after it, a refused frame, a frame written whose answers are lost, an
// answer the line's adapter repeats, and a byte of line noise before or after an answer, each at a random
// data frame.
#pragma once

#include "sim/InstrumentFaults.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace kvtest {

struct MeetPlan {
    kvsim::InstrumentFaults Faults;
    std::string Text;
};

// Frames: the data frames of a run without faults, the range the faults are placed in.
inline MeetPlan MakeMeetPlan(std::mt19937& random, int frames) {
    auto pick = [&](int limit) {
        return std::uniform_int_distribution<int>(0, std::max(0, limit - 1))(random);
    };
    // Noise, never a byte that begins an answer in any of the protocols.
    constexpr std::uint8_t Noise[] = {0x00, 0x3C, 0xFE};
    MeetPlan plan;
    kvsim::InstrumentFaults& faults = plan.Faults;
    // Past the longest answer wait and the 1.5 s settle wait after it.
    faults.LateMs = 2600 + pick(1400);
    faults.StrayByte = Noise[pick(3)];
    std::ostringstream text;
    for (int count = 2 + pick(3); count > 0; --count) {
        const int frame = pick(frames);
        switch (pick(5)) {
        case 0:
            faults.LateFrames.insert(frame);
            text << " late " << faults.LateMs << " ms@" << frame;
            break;
        case 1:
            faults.NakFrames.insert(frame);
            text << " nak@" << frame;
            break;
        case 2:
            faults.AnswersLostFrames.insert(frame);
            text << " answers lost@" << frame;
            break;
        case 3:
            faults.RepeatedFrames.insert(frame);
            text << " repeated@" << frame;
            break;
        default: {
            const bool before = pick(2) == 0;
            (before ? faults.StrayBeforeFrames : faults.StrayAfterFrames).insert(frame);
            text << " stray " << int(faults.StrayByte) << (before ? " before@" : " after@") << frame;
            break;
        }
        }
    }
    plan.Text = text.str();
    return plan;
}

} // namespace kvtest
