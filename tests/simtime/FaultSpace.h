// The fault space of a routine: every single fault on each of the first and the last frames of its transfer,
// with answers held for each time of a grid that sits just before and just after the routine's waits and line
// crossings; every pair of them, sets of three within one end of the transfer; and seeded deeper
// combinations anywhere, with stalls across frames in a row.
#pragma once

#include "simtime/LineFaults.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kvsimtime {

struct FaultGrid {
    int Frames = 8;
    // How late a held answer leaves, and a repeated one comes again.
    std::vector<int> HeldMs;
    std::vector<int> RepeatLateMs;
    // Noise equal to an answer's first byte, for protocols that find an answer by that byte.
    bool StrayLead = false;
    // A frame's last byte lost on the way, for instruments that find a frame's end by counting its bytes.
    bool LastByteLost = false;
    // The faults of a line as real as the hardware: answers cut, overtaken, glued, short, long, noisy or
    // altered at any byte, refusals in a good answer's shape, devices that restart, late reads, adapters
    // that hand over in chunks. The campaign turns them on; make check once a routine passes them.
    bool RealLine = false;
    // The places in an answer whose byte is altered, each in turn: those the program reads (an answer too
    // short for a place is left as it is).
    std::vector<int> AlteredAnswerBytes = {0};
    // Places in a frame whose byte is lost on the way, or heard twice, with the real line's faults: for
    // instruments that find a frame's end by counting its bytes, which are then misframed.
    std::vector<int> ByteFaultPlaces = {};
};

// Every single fault of the grid on the frames from fromFrame up to toFrame.
std::vector<Fault> SingleFaults(const FaultGrid& grid, int fromFrame, int toFrame);
// Every single fault of the grid on the commands from fromCommand up to toCommand: lost on the way, or their
// answers lost, late, repeated, altered or noisy as the data frames' are.
std::vector<Fault> CommandFaults(const FaultGrid& grid, int fromCommand, int toCommand);

// A transfer as a run without faults counts it: its data frames and its commands, and the part of the device
// that heard each command (none: one part heard them all).
struct Transfer {
    int Frames = 0;
    int Commands = 0;
    std::vector<int> CommandParts = {};
};

// The space of a transfer: the single faults on its first grid.Frames frames and on its last grid.Frames and
// the one after them (a copy of the last), and as many of the first and last commands of each part of the
// device (a firmware, a loader, a kernel: each takes its own commands); no fault, every one of
// them and every pair, and sets of three up to most data frame faults that lie all in the first or all in the
// last window. Visits the empty set and every such set in a fixed order, the one of index i only where
// i % stride == offset; returns how many it visited.
std::int64_t ForEachFaultSet(const FaultGrid& grid, Transfer transfer, int most, std::int64_t stride,
                             std::int64_t offset, const std::function<void(const FaultSet&)>& visit);

// Four to six faults anywhere in a transfer of frames frames, among them stalls: two or three frames in
// a row whose answers are all held, then one or two faults of any kind. The same seed gives the same set.
FaultSet DeepFaults(std::uint32_t seed, const FaultGrid& grid, int frames);

} // namespace kvsimtime
