// A device whose running firmware takes a new image through the block protocol: the start frame, enquiries,
// connect, the baud frame, numbered 1032-byte blocks and the start frame again, which runs the new image.
#pragma once

#include "simtime/SimInstrument.h"

#include <vector>

namespace kvsimtime {

class BlockFirmwareDevice : public SimInstrument {
public:
    // rate: the firmware's own, until a baud frame sets another.
    BlockFirmwareDevice(std::vector<std::uint8_t> expected, FaultSet faults, std::uint32_t rate = 9600);
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;
    // Runs the image the blocks wrote.
    bool HandsOver() const override { return FRunsNewImage; }
    // The firmware starts again at its own rate, answering as to a start frame when it announces itself.
    void Reset(bool announce) override;

private:
    // Handles the frame at the start of FUnheard; the bytes it took, 0 when more must come first.
    std::size_t TakeFrame();
    void TakeBlock(const std::string& frame);

    std::vector<std::uint8_t> FExpected;
    std::vector<std::uint8_t> FFlash;
    std::string FUnheard;
    bool FBlocksCame = false;
    bool FRunsNewImage = false;
    const std::uint32_t FOwnRate;
    // The block now coming lost its last byte on the way: the next byte the device hears ends it.
    bool FCut = false;
};

} // namespace kvsimtime
