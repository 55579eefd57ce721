// What a UART listening at one rate makes of characters sent at another: it hunts for a low level, takes it
// for a start bit when it is still low half a bit later, samples the data, parity and stop bits in their
// middles at its own rate, and reports a character whose stop bit is low as a framing error (a break when
// all of it is low, after which it waits for the line to go high). The sender's characters follow each other
// without a gap; the line idles high around them. Depending on the two rates a character becomes none, one or
// several characters, or errors.
#pragma once

#include "platform/SerialDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvsimtime {

struct HeardChar {
    // After the first start bit's edge, when the receiver sampled the character's stop bit.
    std::int64_t AtUs = 0;
    std::uint8_t Byte = 0;
    bool FramingError = false;
    bool ParityError = false;
    bool Break = false;
};

std::vector<HeardChar> HearAtRate(const std::string& bytes, std::uint32_t sentRate, std::uint32_t heardRate,
                                  const SerialControlBlock& framing);

} // namespace kvsimtime
