/*
 * Turns one command-line option into a fault setting by looking its name up in two tables of
 * pointers to members. Options of the first table collect frame numbers in a set, those of the
 * second overwrite a single number, and --late-end and --stray-byte are handled on their own. The
 * return value lets the caller step through argv.
 */
#include "sim/FrameFaultOptions.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace kvsim {

const char* const FrameFaultUsage =
    "[--nak N] [--fail-write N] [--silent-from N] [--vanish-at N] [--late-at N] [--late-end] [--late-ms MS]"
    " [--slow-from N] [--answers-lost-at N] [--cut-at N] [--repeat-at N] [--stray-before N] [--stray-after N]"
    " [--stray-byte B]";

int TakeFrameFaultOption(int argc, char** argv, int i, InstrumentFaults& faults) {
    const std::string option = argv[i];
    if (option == "--late-end") {
        faults.LateEnd = true;
        return 1;
    }
    // Everything below takes a value, so an option that ends the command line counts as not
    // recognised.
    if (i + 1 >= argc)
        return 0;
    const char* value = argv[i + 1];
    static const std::pair<const char*, std::set<int> InstrumentFaults::*> frameSets[] = {
        {"--nak", &InstrumentFaults::NakFrames},
        {"--fail-write", &InstrumentFaults::FailWriteFrames},
        {"--late-at", &InstrumentFaults::LateFrames},
        {"--answers-lost-at", &InstrumentFaults::AnswersLostFrames},
        {"--cut-at", &InstrumentFaults::CutFrames},
        {"--repeat-at", &InstrumentFaults::RepeatedFrames},
        {"--stray-before", &InstrumentFaults::StrayBeforeFrames},
        {"--stray-after", &InstrumentFaults::StrayAfterFrames},
    };
    // Giving an option again adds a frame: --nak 3 --nak 7 leaves both in the set.
    for (const auto& [name, frames] : frameSets)
        if (option == name) {
            (faults.*frames).insert(std::atoi(value));
            return 2;
        }
    static const std::pair<const char*, int InstrumentFaults::*> numbers[] = {
        {"--silent-from", &InstrumentFaults::SilentFromFrame},
        {"--vanish-at", &InstrumentFaults::VanishAtFrame},
        {"--late-ms", &InstrumentFaults::LateMs},
        {"--slow-from", &InstrumentFaults::SlowFromFrame},
    };
    for (const auto& [name, number] : numbers)
        if (option == name) {
            faults.*number = std::atoi(value);
            return 2;
        }
    if (option == "--stray-byte") {
        // The base is 10 unless 0x comes first, so 010 is ten and not octal eight; 0x1B gives 27.
        const bool hex = value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
        faults.StrayByte = std::uint8_t(std::strtol(value, nullptr, hex ? 16 : 10));
        return 2;
    }
    return 0;
}

} // namespace kvsim
