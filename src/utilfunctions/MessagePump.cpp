#include "utilfunctions/MessagePump.h"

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
        CurrentPump()();
}
