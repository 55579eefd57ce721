// One programming routine run against a simulated instrument on a simulated line, in simulated time: the
// program's own port component, serial device and routine, with the clock, the message pump and the line
// replaced. Nothing waits for real, so a run of minutes of line time takes milliseconds.
#pragma once

#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "simtime/SimInstrument.h"
#include "simtime/SimulatedLine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvsimtime {

struct RunResult {
    bool Succeeded = false;
    bool ImageRight = false;
    // The run did not end: it waited for ever, spun, or went past the time limit.
    bool Stuck = false;
    bool Diverged = false;
    std::string Why;
    std::int64_t Ms = 0;
    // When the routine ended.
    std::int64_t EndUs = 0;
    std::vector<std::uint8_t> Messages;
    int FramesHeard = 0;
    int CommandsHeard = 0;
    std::vector<std::int64_t> CommandHeardUs;
    std::vector<std::int64_t> FrameHeardUs;
    std::vector<FrameStage> FrameStages;
    // The part of the device (a firmware, a kernel it runs) that heard each frame, and each command.
    std::vector<int> FrameParts;
    std::vector<int> CommandParts;
    // Each data frame holds the start of a frame inside it.
    std::vector<bool> FrameHoldsFrameStart;
    // The byte exchange each command was.
    std::vector<ByteExchange> CommandExchanges;
    // What the program heard, byte by byte, and what came for a while after its end, which it could have
    // listened for: two runs alike here are alike to the program.
    std::vector<std::pair<std::int64_t, std::uint8_t>> Arrivals;
    std::vector<SimulatedLine::Departure> Departures;
    // Every while the program read nothing (a busy machine): from, until.
    std::vector<std::pair<std::int64_t, std::int64_t>> ReadHolds;
};

// The host's part of a run: the firmware, the baud item, what the routine reads of the main window.
using HostSetup = std::function<void(kvtest::TestHost&)>;
using Routine = std::function<bool(ProgrammingProcedure&)>;

// With expected arrivals, the run ends (Diverged) as soon as the program hears something else.
RunResult RunSimulated(SimInstrument& instrument, WriteReturns writes, const RadioLink& radio,
                       const HostSetup& setup, const Routine& routine,
                       const std::vector<std::pair<std::int64_t, std::uint8_t>>* expected = nullptr);

} // namespace kvsimtime
