// An instrument of the memory protocol: on power-on it greets at 57600 baud, takes the programming text,
// answers "C" with its start answer, then takes "D" and 512 bytes at a time, each answered, until "E". As a
// dual instrument it first answers the enquiry 0x05 at 9600 with two bytes, as the memory firmware does.
#pragma once

#include "sim/InstrumentModel.h"

namespace kvsim {

struct MemoryOptions {
    bool Dual = false;
    // Bytes the device sends before its greeting, and the greeting's text.
    std::string Noise = {};
    std::string GreetingText = "900>PROGRAMMA SU VE640<";
    // The answer to "C" when it should not be the start answer.
    std::string StartAnswer = {};
    // The greeting goes out this long after the program's line runs at 57600.
    int GreetingDelayMs = 300;
};

class MemoryInstrument : public InstrumentModel {
public:
    explicit MemoryInstrument(MemoryOptions options = {});

    // Flash(): every 512-byte block taken, in order.
    bool Ended() const;
    bool ProgrammingTextSeen() const;

private:
    enum class State { AwaitEnquiry, Text, Prepare, Commands, Block, Off };
    void Heard(const std::string& bytes) override;
    void Take(std::uint8_t byte);

    MemoryOptions FOptions;
    State FState;
    std::string FHeard;
    bool FEnded = false;
    bool FTextSeen = false;
};

} // namespace kvsim
