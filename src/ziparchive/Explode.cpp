/*
 * Decodes imploded data: single bytes and matches into earlier output, coded with two or three
 * prefix trees that stand at the front of the member. Explode loads the trees, then handles one
 * item per flag bit until UncompressedSize bytes are out. ReadTree turns a stored tree into a
 * lookup table, and Decode reads one symbol through it. They share one bit reader, so the order of
 * the calls is the order of the format.
 */
#include "ziparchive/LegacyDecoders.h"

#include "ziparchive/HuffmanTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace HuffEntry;

struct TTree {
    std::vector<uint32_t> Table;
    unsigned RootBits = 0;
};

// Answered when a tree does not describe exactly the expected number of symbols; lengths that form
// no complete code answer 1 instead.
constexpr int kBadTrees = 4;

// Bases by code: 64 codes that step evenly from First.
constexpr std::array<uint16_t, 64> Bases(unsigned First, unsigned Step) {
    std::array<uint16_t, 64> bases{};
    for (unsigned code = 0; code < 64; ++code)
        bases[code] = static_cast<uint16_t>(First + code * Step);
    return bases;
}
// Match lengths with two trees and with three; distances of the 4 KB and the 8 KB dictionary before their low
// bits are added.
constexpr std::array<uint16_t, 64> cplen2 = Bases(2, 1), cplen3 = Bases(3, 1);
// Code 63 gives 1 + 63 * 64 = 4033, and six low bits raise it to 4096 at most; with steps of 128
// and seven bits the top is 8192.
constexpr std::array<uint16_t, 64> cpdist4 = Bases(1, 64), cpdist8 = Bases(1, 128);
// Raw bits after a length code: only the longest code has them.
constexpr uint8_t kLongestLengthCode = 63, kLongestLengthExtra = 8;

// A tree in its compressed form: a count byte, then bytes of (codes - 1) << 4 | (length - 1).
void ReadTree(TBitReader& In, unsigned Size, unsigned RootBits, TTree& Tree) {
    uint8_t lengths[256];
    uint32_t symbols[256];
    unsigned filled = 0;
    const unsigned bytes = In.Take(8) + 1;
    for (unsigned b = 0; b < bytes; ++b) {
        const unsigned value = In.Take(8);
        // The byte 0x35 stands for four codes of length 6.
        const unsigned length = (value & 0x0F) + 1;
        const unsigned codes = (value >> 4) + 1;
        // Tested before the writes, which would otherwise run past the end of lengths.
        if (filled + codes > Size)
            throw TDecodeError{kBadTrees};
        for (unsigned i = 0; i < codes; ++i)
            lengths[filled++] = static_cast<uint8_t>(length);
    }
    if (filled != Size)
        throw TDecodeError{kBadTrees};
    for (unsigned s = 0; s < Size; ++s)
        symbols[s] = Make(kLiteral, s, 0);
    Tree.RootBits = RootBits;
    if (BuildHuffmanTable(lengths, Size, symbols, RootBits, Tree.Table) != THuffResult::Complete)
        throw TDecodeError{};
}

// Codes come with their bits inverted.
unsigned Decode(TBitReader& In, const TTree& Tree) {
    // 16 bits is the longest code a tree can hold. Near the end this may load padding, which
    // matters only if Drop consumes it.
    In.Need(16);
    unsigned used;
    const uint32_t e = LookupHuffman(Tree.Table.data(), Tree.RootBits, ~In.Bits, used);
    if (Kind(e) == kInvalid)
        throw TDecodeError{};
    In.Drop(used);
    return Value(e);
}

} // namespace

int Explode(TByteSource& Source, TByteSink& Sink, uint16_t Flag, int64_t CompressedSize,
            int64_t UncompressedSize) {
    return RunDecoder([&] {
        TBitReader in(Source);
        TOutputWindow out(Sink);
        const bool bigWindow = (Flag & 0x02) != 0;
        const bool literalTree = (Flag & 0x04) != 0;
        const unsigned lowBits = bigWindow ? 7 : 6;
        const std::array<uint16_t, 64>& lengthBases = literalTree ? cplen3 : cplen2;
        const std::array<uint16_t, 64>& distanceBases = bigWindow ? cpdist8 : cpdist4;
        TTree literals, lengths, distances;
        if (literalTree)
            ReadTree(in, 256, 9, literals);
        ReadTree(in, 64, 7, lengths);
        // The root size changes only the shape of the table, not the symbols decoded.
        ReadTree(in, 64, CompressedSize > 200000 ? 8 : 7, distances);

        int64_t left = UncompressedSize;
        while (left > 0) {
            if (in.Take(1)) {
                out.Put(static_cast<uint8_t>(literalTree ? Decode(in, literals) : in.Take(8)));
                --left;
                continue;
            }
            // The low bits come before the distance code, so they need a statement of their own;
            // inside the sum the order of the two reads would be open.
            const unsigned low = in.Take(lowBits);
            const size_t distance = distanceBases[Decode(in, distances)] + low;
            const unsigned lengthCode = Decode(in, lengths);
            size_t length = lengthBases[lengthCode];
            if (lengthCode == kLongestLengthCode)
                length += in.Take(kLongestLengthExtra);
            // The last match may be longer than what is left and is cut to end exactly at
            // UncompressedSize.
            const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), left));
            out.Copy(distance, n);
            left -= static_cast<int64_t>(n);
        }
        out.Flush();
        uint8_t spare;
        // 5 tells that the source still had a byte the bit reader had not loaded.
        return in.NextByte(spare) ? 5 : 0;
    });
}
