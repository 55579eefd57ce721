// Waiting for the operator to put a memory card into a reader. A drive qualifies once it has been seen
// absent during this search and then present, as removable media of at most 8192 MB, in two passes in a row:
// the PC's own drives, present all along, never do, and a card already in the reader must go out and back in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class TMemoryCardSearch {
public:
    static constexpr int DriveCount = 255;
    static constexpr std::uint64_t MaxCardMegabytes = 8192;

    // One look at drives 0 to 254 in order; the first that qualifies, or -1.
    int Pass();

private:
    std::array<bool, DriveCount> FSeenAbsent{};
    std::array<bool, DriveCount> FSeenPresent{};
};

// Passes, with the windows kept alive and a short pause between them, while Searching answers true; the
// card's drive number, or -1 when Searching turned false first.
std::int16_t SearchMemoryCard(const std::function<bool()>& Searching);
