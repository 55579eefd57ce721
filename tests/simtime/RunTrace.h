// One simulated run told in full, for a person looking into it: the faults, what the instrument sent and
// when, what the program heard and when, how the run ended and the judge's verdict; for a success over a
// wrong image, the twin found and its own run.
#pragma once

#include "simtime/RoutineCases.h"

#include <optional>
#include <ostream>
#include <string>

namespace kvsimtime {

// Reads faults written as Describe writes them: "frame 3 held 450 ms, frame 9 lost on the way".
std::optional<FaultSet> ParseFaults(const std::string& text);

// Runs the faults and prints the run; returns the verdict's Ok.
bool PrintTrace(std::ostream& out, const RoutineCase& routine, const FaultSet& faults, WriteReturns writes,
                const std::string& port);

} // namespace kvsimtime
