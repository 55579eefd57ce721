/*
 * Translates the serial enumerations into the numbers the communications driver works with, and
 * back. BaudRateValue maps a rate through a switch, while EventMask and EventsOfMask both walk the
 * table EventBits, whose index is the ordinal of a TSerialEvent.
 */
#include "ComFunWin/SerialTypes.h"

#include "platform/SerialDevice.h"

namespace {

// The order must follow TSerialEvent: evBreak has ordinal 4 and EventBits[4] is EV_BREAK. An event
// added to one needs its entry at the same place in the other.
const std::uint32_t EventBits[] = {EV_RXCHAR, EV_TXEMPTY, EV_RXFLAG, EV_RING, EV_BREAK,
                                   EV_CTS,    EV_DSR,     EV_ERR,    EV_RLSD, EV_RX80FULL};

} // namespace

int BaudRateValue(TBaudRate rate) {
    switch (rate) {
    // Leaves the switch for the final return of 0, as does a value that matches no case.
    case brCustom:
        break;
    case br110:
        return 110;
    case br300:
        return 300;
    case br600:
        return 600;
    case br1200:
        return 1200;
    case br2400:
        return 2400;
    case br4800:
        return 4800;
    case br9600:
        return 9600;
    case br14400:
        return 14400;
    case br19200:
        return 19200;
    case br38400:
        return 38400;
    case br56000:
        return 56000;
    case br57600:
        return 57600;
    case br115200:
        return 115200;
    case br128000:
        return 128000;
    case br256000:
        return 256000;
    }
    return 0;
}

std::uint32_t EventMask(TSerialEvents events) {
    std::uint32_t mask = 0;
    for (unsigned i = 0; i < std::size(EventBits); ++i)
        if (events.Contains(TSerialEvent(i)))
            mask |= EventBits[i];
    return mask;
}

TSerialEvents EventsOfMask(std::uint32_t mask) {
    TSerialEvents events;
    for (unsigned i = 0; i < std::size(EventBits); ++i)
        if (mask & EventBits[i])
            events.Include(TSerialEvent(i));
    return events;
}
