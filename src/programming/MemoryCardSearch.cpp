#include "programming/MemoryCardSearch.h"

#include "platform/SectorDrives.h"
#include "programming/Int13ext.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>

namespace {

// A pass reads every drive's state afresh; between passes the search waits in the event loop.
constexpr int PassPauseMs = 50;

} // namespace

int TMemoryCardSearch::Pass() {
    // One look at what is there, so that the numbers without a drive cost nothing.
    const auto present = platform::PresentSectorDrives();
    for (int drive = 0; drive < DriveCount; ++drive) {
        Int13ext::TDriveParams params{};
        if (!std::binary_search(present.begin(), present.end(), drive) ||
            !Int13ext::GetDriveParams(std::uint8_t(drive), params)) {
            FSeenAbsent[drive] = true;
            FSeenPresent[drive] = false;
            continue;
        }
        // Only removable media may be taken for a card, whatever their size.
        const bool fits =
            (params.Flags & Int13ext::RemovableMedia) && params.TotalSectors / 2048 <= MaxCardMegabytes;
        if (!fits)
            continue;
        if (FSeenAbsent[drive] && FSeenPresent[drive])
            return drive;
        FSeenPresent[drive] = true;
    }
    return -1;
}

std::int16_t SearchMemoryCard(const std::function<bool()>& Searching) {
    TMemoryCardSearch search;
    for (;;) {
        ProcessMessages();
        if (!Searching())
            return -1;
        const int drive = search.Pass();
        if (drive >= 0)
            return std::int16_t(drive);
        WaitForMessages(PassPauseMs);
    }
}
