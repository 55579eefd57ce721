// The operator's instructions for Bluetooth module work: nine fixed sets of one to four illustrated steps,
// the port names put into their sentences.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

struct TWirelessInstruction {
    std::uint8_t Picture = 0; // a picture of the instruction window
    AnsiString Text;          // already translated
};

using TShowInstructions = std::function<bool(const std::vector<TWirelessInstruction>&)>;

constexpr int WirelessInstructionKinds = 9;

// The set of Kind (0 to 8; any other gives none). Each English fragment is translated on its own; port names
// and the "..." after a port stand as they are.
std::vector<TWirelessInstruction> WirelessInstructionSet(int Kind, const AnsiString& Port1,
                                                         const AnsiString& Port2);
