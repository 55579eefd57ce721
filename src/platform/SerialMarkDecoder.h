// Undoes the kernel's marking of received bytes on a serial line (PARMRK): FF FF is a data byte FF, FF 00 00
// a break, FF 00 c a byte c received with a framing or parity error. Marks may be split across reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SerialMarkDecoder {
public:
    struct Result {
        std::size_t Breaks = 0;
        std::size_t Errors = 0;
    };

    // Appends the data bytes to out; a byte with an error becomes replacement when replace is set.
    Result Decode(const std::uint8_t* in, std::size_t count, std::vector<std::uint8_t>& out, bool replace,
                  std::uint8_t replacement);
    // Forgets a mark begun in bytes that were then discarded.
    void Reset() { FState = State::Data; }

private:
    enum class State { Data, Mark, Error };
    State FState = State::Data;
};
