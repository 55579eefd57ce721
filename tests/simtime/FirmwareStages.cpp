#include "simtime/FirmwareStages.h"

#include <algorithm>

namespace kvsimtime {

FirmwareStages::FirmwareStages(std::vector<std::unique_ptr<SimInstrument>> parts, FaultSet faults)
    : SimInstrument(std::move(faults)), FParts(std::move(parts)) {}

void FirmwareStages::SwitchedOn() {
    for (const auto& part : FParts)
        part->AttachAsPart(Line(), *this);
}

void FirmwareStages::Heard(const std::string& bytes, std::uint32_t rate) {
    // A part may hand over while the line is quiet, or on what it hears next.
    if (FParts[FRunning]->HandsOverAt(rate) && FRunning + 1 < FParts.size())
        ++FRunning;
    FParts[FRunning]->Heard(bytes, rate);
    if (FParts[FRunning]->HandsOver() && FRunning + 1 < FParts.size())
        ++FRunning;
}

bool FirmwareStages::ImageRight() const {
    return std::all_of(FParts.begin(), FParts.end(), [](const auto& part) { return part->ImageRight(); });
}

} // namespace kvsimtime
