// A device that runs one program after another on one line: its firmware takes a block image, the image it
// runs then takes a kernel section, its loader then the boot records; or its loader takes one staged record
// transfer after another. Each part hears the line while it runs, until it hands over to the next; the data
// frames of all parts are counted as one run's frames.
#pragma once

#include "simtime/SimInstrument.h"

#include <memory>
#include <vector>

namespace kvsimtime {

class FirmwareStages : public SimInstrument {
public:
    FirmwareStages(std::vector<std::unique_ptr<SimInstrument>> parts, FaultSet faults);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    // Every part holds its image.
    bool ImageRight() const override;

protected:
    void SwitchedOn() override;

private:
    std::vector<std::unique_ptr<SimInstrument>> FParts;
    std::size_t FRunning = 0;
};

} // namespace kvsimtime
