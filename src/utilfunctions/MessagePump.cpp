#include "utilfunctions/MessagePump.h"

#include "platform/Clock.h"

namespace {

TMessagePump& CurrentPump() {
    static TMessagePump Pump;
    return Pump;
}

} // namespace

void SetMessagePump(TMessagePump Pump) {
    CurrentPump() = std::move(Pump);
}

void ProcessMessages() {
    if (CurrentPump())
        CurrentPump()(0);
}

void WaitForMessages(int64_t Milliseconds) {
    if (CurrentPump())
        CurrentPump()(Milliseconds);
    else
        platform::Clock().Sleep(Milliseconds);
}
