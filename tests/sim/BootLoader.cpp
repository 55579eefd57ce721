/*
 * A state machine fed one byte at a time, which goes from sync through length and kernel bytes to
 * running, and stays there until Reset.
 */
#include "sim/BootLoader.h"

#include <algorithm>

namespace kvsim {

void BootLoader::Reset() {
    FState = Sync;
    FLengthBytes = 0;
    FSize = 0;
    FBody.clear();
    FKernel = -1;
}

BootLoader::Step BootLoader::Feed(std::uint8_t byte, std::uint32_t baud, std::uint32_t expectedBaud) {
    // Tested before the rate, so bytes meant for the running kernel cause no error here.
    if (FState == Running)
        return {};
    // At another rate the loader hears noise.
    if (baud != expectedBaud)
        return {{}, "boot loader heard a byte at " + std::to_string(baud) + " baud"};
    switch (FState) {
    case Sync:
        if (byte == 0x55)
            FState = Length;
        // The zero byte needs a string built by length, as a literal would end at it; other bytes
        // get no reply.
        return {byte == 0x00 ? std::string(1, '\0') : byte == 0x55 ? std::string("\xAA") : std::string(), {}};
    case Length:
        // High byte first: 0x01, 0x00 gives 256. A length of zero starts at once, with the index
        // still -1.
        FSize = FSize << 8 | byte;
        if (++FLengthBytes == 2)
            FState = FSize ? Taking : Running;
        return {std::string(1, char(byte)), {}};
    case Taking:
        break;
    case Running:
        return {};
    }
    FBody.push_back(byte);
    const std::string echo(1, char(byte));
    if (FBody.size() < FSize)
        return {echo, {}};
    FState = Running;
    if (FKernels.empty()) {
        FKernel = 0;
        return {echo, {}};
    }
    // A kernel that is not found gives an index equal to the list's size.
    FKernel = int(std::find(FKernels.begin(), FKernels.end(), FBody) - FKernels.begin());
    if (FKernel < int(FKernels.size()))
        return {echo, {}};
    FKernel = -1;
    return {echo, "boot loader was given an unknown kernel of " + std::to_string(FSize) + " bytes"};
}

} // namespace kvsim
