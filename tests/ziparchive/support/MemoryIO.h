// Decoder source and sink over memory, for tests, fuzzing and the benchmark.
#pragma once

#include "ziparchive/DecoderIO.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ziptest {

class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(const std::string& Data, size_t Piece = 32768) : FData(Data), FPiece(Piece) {}
    // Hands out at most FPiece bytes at a time, pointing into the source's own copy of the data,
    // and returns 0 once everything has been read.
    size_t Refill(const uint8_t*& Data) override {
        const size_t n = std::min(FPiece, FData.size() - FPos);
        Data = reinterpret_cast<const uint8_t*>(FData.data()) + FPos;
        FPos += n;
        return n;
    }

private:
    std::string FData;
    size_t FPiece;
    size_t FPos = 0;
};

struct TOutputLimit {};

class TMemorySink : public TByteSink {
public:
    explicit TMemorySink(size_t Limit = SIZE_MAX) : FLimit(Limit) {}
    void Write(const uint8_t* Data, size_t Count) override {
        // Subtracting avoids an overflow in the sum. A write that would pass the limit is refused
        // whole: with limit 10 and 8 bytes held, 3 more throw and the 8 remain.
        if (Count > FLimit - Output.size())
            throw TOutputLimit{};
        Output.append(reinterpret_cast<const char*>(Data), Count);
    }
    std::string Output;

private:
    size_t FLimit;
};

} // namespace ziptest
