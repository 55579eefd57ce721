#include "ziparchive/LegacyDecoders.h"

#include "ziparchive/HuffmanTable.h"

#include <algorithm>
#include <vector>

namespace {

using namespace HuffEntry;

struct TTree {
    std::vector<uint32_t> Table;
    unsigned RootBits = 0;
};

constexpr int kBadTrees = 4;

// A tree in its compressed form: a count byte, then bytes of (codes - 1) << 4 | (length - 1).
void ReadTree(TBitReader& In, unsigned Size, unsigned RootBits, TTree& Tree) {
    uint8_t lengths[256];
    uint32_t symbols[256];
    unsigned filled = 0;
    const unsigned bytes = In.Take(8) + 1;
    for (unsigned b = 0; b < bytes; ++b) {
        const unsigned value = In.Take(8);
        const unsigned length = (value & 0x0F) + 1;
        const unsigned codes = (value >> 4) + 1;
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
        const unsigned minLength = literalTree ? 3 : 2;
        TTree literals, lengths, distances;
        if (literalTree)
            ReadTree(in, 256, 9, literals);
        ReadTree(in, 64, 7, lengths);
        ReadTree(in, 64, CompressedSize > 200000 ? 8 : 7, distances);

        int64_t left = UncompressedSize;
        while (left > 0) {
            if (in.Take(1)) {
                out.Put(static_cast<uint8_t>(literalTree ? Decode(in, literals) : in.Take(8)));
                --left;
                continue;
            }
            const unsigned low = in.Take(lowBits);
            const size_t distance = ((size_t(Decode(in, distances)) << lowBits) | low) + 1;
            size_t length = Decode(in, lengths);
            if (length == 63)
                length += in.Take(8);
            length += minLength;
            const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), left));
            out.Copy(distance, n);
            left -= static_cast<int64_t>(n);
        }
        out.Flush();
        uint8_t spare;
        return in.NextByte(spare) ? 5 : 0;
    });
}
