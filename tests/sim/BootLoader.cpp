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

void BootLoader::Feed(std::uint8_t byte, std::uint32_t baud, std::uint32_t expectedBaud,
                      std::vector<std::string>& replies, std::vector<std::string>& errors) {
    if (FState == Running)
        return;
    // At another rate the loader hears noise.
    if (baud != expectedBaud) {
        errors.push_back("boot loader heard a byte at " + std::to_string(baud) + " baud");
        return;
    }
    switch (FState) {
    case Sync:
        if (byte == 0x00)
            replies.emplace_back(1, '\0');
        else if (byte == 0x55) {
            replies.emplace_back(1, '\xAA');
            FState = Length;
        }
        return;
    case Length:
        replies.emplace_back(1, char(byte));
        FSize = FSize << 8 | byte;
        if (++FLengthBytes == 2)
            FState = FSize ? Body : Running;
        return;
    case Body:
        replies.emplace_back(1, char(byte));
        FBody.push_back(byte);
        if (FBody.size() < FSize)
            return;
        FState = Running;
        FKernel = int(std::find(FKernels.begin(), FKernels.end(), FBody) - FKernels.begin());
        if (FKernel == int(FKernels.size())) {
            FKernel = -1;
            errors.push_back("boot loader was given an unknown kernel of " + std::to_string(FSize) +
                             " bytes");
        }
        return;
    case Running:
        return;
    }
}

} // namespace kvsim
