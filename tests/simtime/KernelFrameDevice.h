// A programming kernel that speaks the command frames: connect, baud, open, card check, erase with status
// polls, 1024-byte writes at an address, end. It answers every frame it takes with the command's echo and a
// status; a write it refuses answers the error status and writes nothing.
#pragma once

#include "simtime/SimInstrument.h"

#include <map>
#include <optional>
#include <vector>

namespace kvsimtime {

// How long the program waits for the answer to a connect, and to the erase and its status polls: by default
// the shortest it waits for them in any routine (a connect before the boot records, an erase it polls); a
// case whose routine waits longer says so.
struct KernelWaits {
    int ConnectMs = 1000;
    int EraseMs = 3000;
};

class KernelFrameDevice : public SimInstrument {
public:
    // expected: the flash the run is to leave, by 1024-byte block address. toCard: the kernel writes onto a
    // memory card, once it has found it (the card check), with no erase; otherwise into its flash, once
    // erased.
    KernelFrameDevice(std::map<std::uint32_t, std::vector<std::uint8_t>> expected, std::uint32_t rate,
                      FaultSet faults, bool toCard = false, KernelWaits waits = {});
    void Heard(const std::string& bytes, std::uint32_t rate) override;
    bool ImageRight() const override;
    // The end command came after the writes: the device runs what comes next.
    bool HandsOver() const override { return FEnded; }

private:
    // fate: a write's, as counted when it came.
    // A command, or a write with the fate its frame was counted with.
    void TakeCommand(std::uint8_t command, const std::string& data, const FrameFate& writeFate);
    void TakeWrite(const std::string& data, const FrameFate& fate);
    // The byte exchange the program makes of the command.
    ByteExchange ExchangeOf(std::uint8_t command) const;

    std::map<std::uint32_t, std::vector<std::uint8_t>> FExpected;
    std::map<std::uint32_t, std::vector<std::uint8_t>> FFlash;
    std::string FUnheard;
    const bool FToCard;
    const KernelWaits FWaits;
    // The erase, or the card check, came: the kernel takes writes.
    bool FReady = false;
    bool FEnded = false;
    // The write now coming lost its last byte on the way, with its fate: the next byte the device hears
    // ends it.
    std::optional<FrameFate> FCut;
};

} // namespace kvsimtime
