// The waits that write passes keep between them and after the last: the line quiet for a time, and the
// listen for an answer still on its way.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/Waits.h"

#include <algorithm>

namespace {

// The line is quiet before another pass: if it never is, the device is not programmed.
constexpr int MostQuietTimes = 10;
// How often the quiet line is looked at.
constexpr int QuietPollMs = 10;
// After a pass without doubt, the answer of a device one answer behind comes within twice the longest that an
// answer of the pass took beyond its frame's crossing, and this much more.
constexpr int LastAnswerMarginMs = 100;

} // namespace

bool ProgrammingProcedure::AwaitQuietLine(std::int64_t quietMs, std::int64_t sentMs) {
    const std::int64_t giveUpMs = ClockMilliseconds() + MostQuietTimes * quietMs;
    std::int64_t quietSinceMs = ClockMilliseconds();
    while (ClockMilliseconds() - quietSinceMs < quietMs) {
        if (ClockMilliseconds() > giveUpMs || !Pause(QuietPollMs))
            return false;
        if (frmMain->Comm->InputCount() > 0) {
            ClearPort();
            quietSinceMs = ClockMilliseconds();
            // A link that held this answer so long may hold the next as long.
            quietMs = std::max(quietMs, quietSinceMs - sentMs + AnswerSettleMs);
        }
    }
    return true;
}

std::int64_t ProgrammingProcedure::LastAnswerListenMs(std::int64_t passLongestMs, int leastMs) {
    return std::max<std::int64_t>(leastMs, 2 * passLongestMs + LastAnswerMarginMs);
}
