#include "ComFunWin/SerialTypes.h"

#include "platform/SerialDevice.h"

namespace {

const std::uint32_t EventBits[] = {EV_RXCHAR, EV_TXEMPTY, EV_RXFLAG, EV_RING, EV_BREAK,
                                   EV_CTS,    EV_DSR,     EV_ERR,    EV_RLSD, EV_RX80FULL};

} // namespace

int BaudRateValue(TBaudRate rate) {
    static const int rates[] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return rates[rate];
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
