// A device of the memory protocol: it greets when switched on, takes the programming text, answers "C",
// erases on the prepare bytes, takes "D" and 512 bytes at a time, each answered with 12 bytes, and runs the
// image on "E". The blocks carry no address: the device writes each where the last one ended. The memory
// firmware of a dual device greets nobody: it answers the enquiry 0x05 at 9600 with two bytes and takes the
// programming text at that rate.
#pragma once

#include "simtime/SimInstrument.h"

#include <vector>

namespace kvsimtime {

class MemoryDevice : public SimInstrument {
public:
    // expected: every block the run is to send, in order.
    MemoryDevice(std::vector<std::uint8_t> expected, FaultSet faults, bool dual = false);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;
    // The device runs its image.
    bool HandsOver() const override { return FEnded; }

private:
    enum class State { Enquiry, Text, Prepare, Commands, Block };
    void SwitchedOn() override;
    void Take(char byte);

    std::vector<std::uint8_t> FExpected;
    std::vector<std::uint8_t> FFlash;
    const bool FDual;
    State FState;
    std::string FHeard;
    bool FEnded = false;
    // The block now coming lost its last byte on the way: the next byte the device hears ends it.
    bool FCut = false;
};

} // namespace kvsimtime
