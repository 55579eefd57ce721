/*
 * Separates data from kernel marks with a small state machine; FState outlives the call, so a mark
 * cut off at the end of one buffer is finished by the next.
 */
#include "platform/SerialMarkDecoder.h"

#include <cstring>

SerialMarkDecoder::Result SerialMarkDecoder::Decode(const std::uint8_t* in, std::size_t count,
                                                    std::vector<std::uint8_t>& out, bool replace,
                                                    std::uint8_t replacement) {
    Result result;
    std::size_t i = 0;
    while (i < count) {
        if (FState == State::Data) {
            // Plain data runs up to the next mark byte; take it in one piece.
            const auto* mark = static_cast<const std::uint8_t*>(std::memchr(in + i, 0xFF, count - i));
            const std::size_t end = mark ? std::size_t(mark - in) : count;
            out.insert(out.end(), in + i, in + end);
            i = end;
            if (mark) {
                FState = State::Mark;
                ++i;
            }
            continue;
        }
        const std::uint8_t byte = in[i++];
        if (FState == State::Mark) {
            // Only 00 leads on to a third byte. Anything else ends the mark as data, so FF FF
            // gives one FF.
            FState = byte == 0 ? State::Error : State::Data;
            if (byte != 0)
                out.push_back(byte);
            continue;
        }
        FState = State::Data;
        // A break adds nothing to out, while a byte with an error still takes its one place there,
        // replaced or not.
        if (byte == 0) {
            ++result.Breaks;
        } else {
            ++result.Errors;
            out.push_back(replace ? replacement : byte);
        }
    }
    return result;
}
