/*
 * Takes the deadline before handling the waiting events, so time spent in their handlers counts
 * towards the pause.
 */
#include "imaging/Delay.h"

#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

namespace Imutils {

void Delay(int32_t Milliseconds) {
    const int64_t Start = platform::Clock().NowMs();
    ProcessMessages();
    WaitUntilMs(Start + Milliseconds);
}

} // namespace Imutils
