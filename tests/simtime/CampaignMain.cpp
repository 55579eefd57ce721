// The long run of the simulation: for every routine, on both kinds of port, every single fault and pair on
// the first and the last frames of its transfer, sets of up to a few faults within either end, then seeded
// deeper combinations anywhere; one slice of them per process. Prints the counts per routine and port, every
// run that broke the rules, and the limits with their twins.
//   kv-simtime-campaign [--routine REGEX] [--faults N] [--every N] [--deep SEEDS] [--slice K/S]
//                       [--port REGEX] [--run FAULTS] [--real-line 0|1]
// --every N runs one combination in N (and one deeper seed in N). --run runs one set of faults, written as
// the campaign prints them ("frame 3 held 450 ms, frame 9 lost on the way"), for the routines named, and
// prints what the program heard and when, its verdict, and the twin's run; the exit status says whether it
// broke the rules. --port runs only the kinds of port named (writes-at-once, writes-when-sent). --real-line 0
// leaves out the faults of a line as real as the hardware.
#include "simtime/RoutineCases.h"
#include "simtime/RunTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <regex>
#include <string>

using namespace kvsimtime;

namespace {

struct Counts {
    std::int64_t Runs = 0, Programmed = 0, Reported = 0, Limits = 0, Broken = 0;
};

struct Options {
    std::regex Routine{"."};
    int Faults = 3;
    std::int64_t DeepSeeds = 0;
    std::int64_t Every = 1;
    std::int64_t Slice = 0, Slices = 1;
    bool RealLine = true;
    std::optional<FaultSet> Run;
    std::regex Port{"."};
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--routine")
            options.Routine = std::regex(value, std::regex::icase);
        else if (name == "--faults")
            options.Faults = std::stoi(value);
        else if (name == "--every")
            options.Every = std::max<std::int64_t>(1, std::stoll(value));
        else if (name == "--real-line")
            options.RealLine = value != "0";
        else if (name == "--deep")
            options.DeepSeeds = std::stoll(value);
        else if (name == "--port")
            options.Port = std::regex(value, std::regex::icase);
        else if (name == "--run" && ParseFaults(value))
            options.Run = ParseFaults(value);
        else if (name == "--slice" && value.find('/') != std::string::npos) {
            options.Slice = std::stoll(value.substr(0, value.find('/')));
            options.Slices = std::max<std::int64_t>(1, std::stoll(value.substr(value.find('/') + 1)));
        } else {
            std::cerr
                << "usage: kv-simtime-campaign [--routine REGEX] [--faults N] [--every N] [--deep SEEDS] "
                   "[--slice K/S] [--port REGEX] [--run FAULTS] [--real-line 0|1]\n";
            std::exit(2);
        }
    }
    return options;
}

void Count(const RoutineCase& routine, const FaultSet& faults, WriteReturns writes, const std::string& port,
           Counts& counts) {
    const RunResult result = RunCase(routine, faults, writes);
    const Verdict verdict = Judge(routine, faults, writes, result);
    ++counts.Runs;
    counts.Programmed += result.Succeeded;
    counts.Reported += !result.Succeeded;
    if (!verdict.Twin.empty()) {
        ++counts.Limits;
        std::cout << "  limit " << routine.Name << " " << port << ": " << Describe(faults) << " looks like "
                  << verdict.Twin << "\n";
    }
    if (!verdict.Ok) {
        ++counts.Broken;
        std::cout << "  BROKEN " << routine.Name << " " << port << ": " << Describe(faults) << ": "
                  << verdict.Why << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Every run allocates and frees images of half a megabyte; mapped and unmapped each time, their pages
    // cost the campaign ten times the runs' own work.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const Options options = ParseOptions(argc, argv);
    bool broken = false;
    for (RoutineCase routine : RoutineCases()) {
        if (!std::regex_search(routine.Name, options.Routine))
            continue;
        routine.Grid.RealLine |= options.RealLine;
        for (const WriteReturns writes : {WriteReturns::AtOnce, WriteReturns::WhenSent}) {
            const std::string port = writes == WriteReturns::AtOnce ? "writes-at-once" : "writes-when-sent";
            if (!std::regex_search(port, options.Port))
                continue;
            if (options.Run) {
                broken |= !PrintTrace(std::cout, routine, *options.Run, writes, port);
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            Counts counts;
            const std::int64_t stride = options.Slices * options.Every;
            const Transfer transfer = TransferOf(routine, writes);
            const int frames = transfer.Frames;
            ForEachFaultSet(routine.Grid, transfer, options.Faults, stride, options.Slice,
                            [&](const FaultSet& faults) { Count(routine, faults, writes, port, counts); });
            for (std::int64_t seed = options.Slice; seed < options.DeepSeeds; seed += stride)
                Count(routine, DeepFaults(std::uint32_t(seed), routine.Grid, frames + 2), writes, port,
                      counts);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf(
                "%s %s: %lld runs, %lld programmed, %lld reported, %lld limits, %lld broken; %.1f s\n",
                routine.Name.c_str(), port.c_str(), (long long)counts.Runs, (long long)counts.Programmed,
                (long long)counts.Reported, (long long)counts.Limits, (long long)counts.Broken, seconds);
            std::fflush(stdout);
            broken |= counts.Broken > 0;
        }
    }
    return broken ? 1 : 0;
}
