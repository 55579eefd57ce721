// A device of the memory protocol: it greets when switched on, takes the programming text, answers "C",
// erases on the prepare bytes, takes "D" and 512 bytes at a time, each answered with 12 bytes, and runs the
// image on "E". The blocks carry no address: the device writes each where the last one ended.
#pragma once

#include "simtime/SimInstrument.h"

#include <vector>

namespace kvsimtime {

class MemoryDevice : public SimInstrument {
public:
    // expected: every block the run is to send, in order.
    MemoryDevice(std::vector<std::uint8_t> expected, FaultSet faults);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;

private:
    enum class State { Text, Prepare, Commands, Block };
    void SwitchedOn() override;
    void Take(char byte);

    std::vector<std::uint8_t> FExpected;
    std::vector<std::uint8_t> FFlash;
    State FState = State::Text;
    std::string FHeard;
    bool FEnded = false;
    // The block now coming lost its last byte on the way: the next byte the device hears ends it.
    bool FCut = false;
};

} // namespace kvsimtime
