#include "simtime/RateMismatch.h"

#include <cmath>

namespace kvsimtime {

namespace {

bool ParityBit(std::uint8_t byte, int dataBits, std::uint8_t parity) {
    int ones = 0;
    for (int bit = 0; bit < dataBits; ++bit)
        ones += (byte >> bit) & 1;
    switch (parity) {
    case 1:
        return ones % 2 == 0; // odd
    case 2:
        return ones % 2 == 1; // even
    case 3:
        return true; // mark
    default:
        return false; // space
    }
}

// The sender's line: its characters' bits, one level per bit time, high before and after.
class SentLine {
public:
    SentLine(const std::string& bytes, std::uint32_t rate, const SerialControlBlock& framing)
        : FBitUs(1e6 / double(rate)) {
        for (const char c : bytes) {
            const auto byte = std::uint8_t(c);
            FBits.push_back(false);
            for (int bit = 0; bit < framing.ByteSize; ++bit)
                FBits.push_back((byte >> bit) & 1);
            if (framing.Parity != 0)
                FBits.push_back(ParityBit(byte, framing.ByteSize, framing.Parity));
            FBits.push_back(true);
            if (framing.StopBits != 0)
                FBits.push_back(true);
        }
    }
    bool High(double us) const {
        if (us < 0)
            return true;
        const auto cell = std::size_t(us / FBitUs);
        return cell >= FBits.size() || FBits[cell];
    }
    // The first moment from us on at which the line is high.
    double NextHigh(double us) const {
        if (High(us))
            return us;
        auto cell = std::size_t(std::max(0.0, us / FBitUs)) + 1;
        while (cell < FBits.size() && !FBits[cell])
            ++cell;
        return double(cell) * FBitUs;
    }
    // The first moment from us on at which the line is low; negative when it stays high.
    double NextLow(double us) const {
        if (!High(us))
            return us;
        for (auto cell = std::size_t(std::max(0.0, us / FBitUs)) + 1; cell < FBits.size(); ++cell)
            if (!FBits[cell])
                return double(cell) * FBitUs;
        return -1;
    }

private:
    double FBitUs;
    std::vector<bool> FBits;
};

} // namespace

std::vector<HeardChar> HearAtRate(const std::string& bytes, std::uint32_t sentRate, std::uint32_t heardRate,
                                  const SerialControlBlock& framing) {
    const SentLine line(bytes, sentRate, framing);
    const double bitUs = 1e6 / double(heardRate);
    std::vector<HeardChar> heard;
    for (double from = 0;;) {
        const double start = line.NextLow(from);
        if (start < 0)
            return heard;
        double sample = start + bitUs / 2;
        // A low too short for a start bit is a glitch.
        if (line.High(sample)) {
            from = sample;
            continue;
        }
        HeardChar c;
        bool allLow = true;
        for (int bit = 0; bit < framing.ByteSize; ++bit) {
            sample += bitUs;
            const bool high = line.High(sample);
            c.Byte = std::uint8_t(c.Byte | (high ? 1 : 0) << bit);
            allLow &= !high;
        }
        if (framing.Parity != 0) {
            sample += bitUs;
            const bool high = line.High(sample);
            c.ParityError = high != ParityBit(c.Byte, framing.ByteSize, framing.Parity);
            allLow &= !high;
        }
        sample += bitUs;
        c.FramingError = !line.High(sample);
        c.Break = c.FramingError && allLow;
        c.AtUs = std::int64_t(std::ceil(sample));
        heard.push_back(c);
        // The receiver hunts for the next start bit from the middle of the stop bit, after a break once the
        // line is high again.
        from = c.Break ? line.NextHigh(sample) : sample;
    }
}

} // namespace kvsimtime
