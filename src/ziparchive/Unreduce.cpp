/*
 * Expands reduced data in two stages that run together, one decoded byte at a time. A byte comes
 * as eight plain bits or as an index into the follower set of the byte before it; a state machine
 * then turns the bytes into literals or copies of earlier output. Decoding stops at the requested
 * size or at the end of input.
 */
#include "ziparchive/LegacyDecoders.h"

#include <algorithm>

namespace {

constexpr uint8_t kDLE = 144;
const uint8_t L_table[4] = {0x7F, 0x3F, 0x1F, 0x0F};
const uint8_t D_shift[4] = {7, 6, 5, 4};
const uint8_t D_mask[4] = {0x01, 0x03, 0x07, 0x0F};
// Bits that index a follower set of the given size.
const uint8_t B_table[65] = {8, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5,
                             5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                             6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

} // namespace

int Unreduce(TByteSource& Source, TByteSink& Sink, int Factor, int64_t UncompressedSize) {
    return RunDecoder([&] {
        TBitReader in(Source);
        TOutputWindow out(Sink);
        // Factor runs from 1 to 4, since f indexes tables of four entries.
        const int f = Factor - 1;
        uint8_t followers[256][64] = {};
        uint8_t counts[256];
        // The sets arrive from 255 down to 0; a six-bit count is at most 63 and so fits its row.
        for (int x = 255; x >= 0; --x) {
            counts[x] = static_cast<uint8_t>(in.ReadBits(6));
            for (unsigned i = 0; i < counts[x]; ++i)
                followers[x][i] = static_cast<uint8_t>(in.ReadBits(8));
        }
        int64_t left = UncompressedSize;
        uint8_t last = 0;
        int state = 0;
        unsigned length = 0, v = 0;
        while (left > 0) {
            uint8_t c;
            // After a byte with an empty set no flag bit is stored, so none may be read here.
            if (counts[last] == 0) {
                c = static_cast<uint8_t>(in.ReadBits(8));
            } else if (in.ReadBits(1)) {
                c = static_cast<uint8_t>(in.ReadBits(8));
            } else {
                c = followers[last][in.ReadBits(B_table[counts[last]]) & 63];
            }
            if (in.EndOfInput)
                break;
            // Tracks the decoded bytes, including the marker and its operands, not the bytes put
            // out.
            last = c;
            switch (state) {
            case 0:
                if (c == kDLE) {
                    state = 1;
                } else {
                    out.Put(c);
                    --left;
                }
                break;
            case 1:
                // A zero after the marker stands for a literal 144.
                if (c == 0) {
                    out.Put(kDLE);
                    --left;
                    state = 0;
                } else {
                    v = c;
                    length = v & L_table[f];
                    // A length field at its maximum (127 for factor 1) means that one more byte is
                    // to be added to it.
                    state = length == L_table[f] ? 2 : 3;
                }
                break;
            case 2:
                length += c;
                state = 3;
                break;
            default: {
                // With factor 2, v = 0xC5 and c = 10 the distance is 3 * 256 + 10 + 1 = 779 and
                // the length 5 + 3 = 8, cut to what is left.
                const size_t distance = ((v >> D_shift[f]) & D_mask[f]) * 256 + c + 1;
                const size_t n = static_cast<size_t>(std::min<int64_t>(length + 3, left));
                out.Copy(distance, n);
                left -= static_cast<int64_t>(n);
                state = 0;
            }
            }
        }
        out.Flush();
        return 0;
    });
}
