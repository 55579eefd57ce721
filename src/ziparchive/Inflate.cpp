/*
 * Decodes a deflate stream block by block. TInflater::Run reads each block's header, and the block
 * is then either copied straight through or decoded by CodesBlock with the tables that FixedTables
 * or DynamicTables has just built. The bit reader and the output window live across blocks, so a
 * match may reach back into an earlier block. Failures are thrown from wherever they are met and
 * become the result in Inflate. The sink may have received pieces by then, so its content counts
 * only when the result is 0.
 */
#include "ziparchive/Inflate.h"

#include "ziparchive/HuffmanTable.h"

#include <algorithm>
#include <vector>

namespace {

using namespace HuffEntry;

constexpr unsigned kLitRootBits = 10;
constexpr unsigned kDistRootBits = 8;
// Code length codes have at most 7 bits, since their lengths are sent in 3 bits, so this table
// needs no second level.
constexpr unsigned kCodeLenRootBits = 7;

// Bases and extra bit counts run in step: index 9, symbol 266, has base 13 and one extra bit, so
// it covers lengths 13 and 14.
const uint16_t cplens[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t cplext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The last base with its 13 extra bits reaches 24577 + 8191 = 32768, exactly the history the
// window keeps.
const uint16_t cpdist[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t cpdext[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code length lengths arrive. When fewer than 19 are sent, the symbols at
// the end of this list keep length 0.
const uint8_t border[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Table entries prepared once without their bit counts; BuildHuffmanTable adds the code length in
// the low byte, which must be 0 here.
struct TSymbolTables {
    uint32_t Lit[288];
    uint32_t Dist[32];
    uint32_t CodeLen[19];
    TSymbolTables() {
        for (unsigned i = 0; i < 256; ++i)
            Lit[i] = Make(kLiteral, i, 0);
        Lit[256] = Make(kEndBlock, 0, 0);
        for (unsigned i = 0; i < 29; ++i)
            Lit[257 + i] = Make(kBase | cplext[i], cplens[i], 0);
        // These two symbols take up places in the fixed code but have no meaning, so meeting one
        // ends in an error.
        Lit[286] = Lit[287] = Make(kInvalid, 0, 0);
        for (unsigned i = 0; i < 30; ++i)
            Dist[i] = Make(kBase | cpdext[i], cpdist[i], 0);
        Dist[30] = Dist[31] = Make(kInvalid, 0, 0);
        for (unsigned i = 0; i < 19; ++i)
            CodeLen[i] = Make(kLiteral, i, 0);
    }
};
const TSymbolTables kSymbols;

class TInflater {
public:
    TInflater(TByteSource& Source, TByteSink& Sink) : FIn(Source), FOut(Sink) {}

    void Run() {
        bool last = false;
        while (!last) {
            last = FIn.Take(1) != 0;
            switch (FIn.Take(2)) {
            case 0:
                StoredBlock();
                break;
            case 1:
                FixedTables();
                CodesBlock();
                break;
            case 2:
                DynamicTables();
                CodesBlock();
                break;
            default:
                // Block type 3 has a result of its own, 2, apart from the 1 for other undecodable
                // data.
                throw TDecodeError{2};
            }
        }
        FOut.Flush();
    }

private:
    void StoredBlock() {
        FIn.AlignToByte();
        const uint32_t len = FIn.Take(16);
        // The length is followed by its complement: 0x0005 must come with 0xFFFA.
        if (FIn.Take(16) != (~len & 0xFFFF))
            throw TDecodeError{};
        uint32_t left = len;
        // Whole bytes already loaded into the bit buffer precede those at FIn.Next, so they must
        // go out first.
        while (left > 0 && FIn.Count >= 8) {
            FOut.Put(static_cast<uint8_t>(FIn.Take(8)));
            --left;
        }
        while (left > 0) {
            // Between pieces, NextByte fetches the next one and yields its first byte; the rest
            // then goes through the block copy below.
            if (FIn.Next == FIn.End) {
                uint8_t byte;
                if (!FIn.NextByte(byte))
                    throw TDecodeError{};
                FOut.Put(byte);
                --left;
                continue;
            }
            size_t n = static_cast<size_t>(FIn.End - FIn.Next);
            // Flushing whenever Limit is reached keeps the room above 0, so each pass moves at
            // least one byte.
            n = std::min<size_t>({n, left, static_cast<size_t>(FOut.Limit() - FOut.Pos)});
            std::memcpy(FOut.Pos, FIn.Next, n);
            FOut.Pos += n;
            FIn.Next += n;
            left -= static_cast<uint32_t>(n);
            if (FOut.Pos >= FOut.Limit())
                FOut.Flush();
        }
        // Once empty, the bit buffer may still hold look-ahead bits of the bytes just copied directly.
        if (FIn.Count == 0)
            FIn.Bits = 0;
    }

    void FixedTables() {
        uint8_t lengths[288 + 32];
        for (unsigned i = 0; i < 288; ++i)
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (unsigned i = 0; i < 32; ++i)
            lengths[288 + i] = 5;
        // The results need no check: 152 codes of 8 bits, 112 of 9 and 24 of 7 fill the code space
        // exactly, as do 32 codes of 5 bits.
        BuildHuffmanTable(lengths, 288, kSymbols.Lit, kLitRootBits, FLit);
        BuildHuffmanTable(lengths + 288, 32, kSymbols.Dist, kDistRootBits, FDist);
    }

    void DynamicTables() {
        const unsigned hlit = 257 + FIn.Take(5);
        const unsigned hdist = 1 + FIn.Take(5);
        const unsigned hclen = 4 + FIn.Take(4);
        // The 5-bit fields could give up to 288 and 32; this bound also keeps the lengths array
        // below large enough.
        if (hlit > 286 || hdist > 30)
            throw TDecodeError{};
        uint8_t codeLengths[19] = {};
        for (unsigned i = 0; i < hclen; ++i)
            codeLengths[border[i]] = static_cast<uint8_t>(FIn.Take(3));
        // FLit holds the code length table for now. It may be rebuilt for literals only after all
        // lengths have been read.
        if (BuildHuffmanTable(codeLengths, 19, kSymbols.CodeLen, kCodeLenRootBits, FLit) !=
            THuffResult::Complete)
            throw TDecodeError{};

        uint8_t lengths[286 + 30] = {};
        unsigned i = 0;
        // Both alphabets form one run of lengths, so a repeat may start among the literals and end
        // among the distances.
        while (i < hlit + hdist) {
            // Seven bits for the longest code and seven for the largest repeat count after it.
            FIn.Need(7 + 7);
            unsigned used;
            const uint32_t e = LookupHuffman(FLit.data(), kCodeLenRootBits, FIn.Bits, used);
            if (Kind(e) == kInvalid)
                throw TDecodeError{};
            FIn.Drop(used);
            const unsigned symbol = Value(e);
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            unsigned repeat;
            uint8_t value = 0;
            if (symbol == 16) {
                // Symbol 16 repeats the previous length, and at the start there is none.
                if (i == 0)
                    throw TDecodeError{};
                value = lengths[i - 1];
                repeat = 3 + FIn.Take(2);
            } else if (symbol == 17) {
                repeat = 3 + FIn.Take(3);
            } else {
                repeat = 11 + FIn.Take(7);
            }
            if (i + repeat > hlit + hdist)
                throw TDecodeError{};
            while (repeat--)
                lengths[i++] = value;
        }
        // Without a code for symbol 256 the block could never end.
        if (lengths[256] == 0)
            throw TDecodeError{};
        if (!Acceptable(BuildHuffmanTable(lengths, hlit, kSymbols.Lit, kLitRootBits, FLit), lengths, hlit) ||
            !Acceptable(BuildHuffmanTable(lengths + hlit, hdist, kSymbols.Dist, kDistRootBits, FDist),
                        lengths + hlit, hdist))
            throw TDecodeError{};
    }

    // An incomplete code is accepted only when it is a single code of length 1 (or no code at all for
    // distances, which a block of literals only may carry).
    static bool Acceptable(THuffResult Result, const uint8_t* Lengths, unsigned Count) {
        if (Result == THuffResult::Complete)
            return true;
        if (Result == THuffResult::Bad)
            return false;
        unsigned used = 0, longest = 0;
        for (unsigned i = 0; i < Count; ++i)
            if (Lengths[i]) {
                ++used;
                longest = std::max<unsigned>(longest, Lengths[i]);
            }
        // Both tests are needed: one code of length 2 leaves three quarters of the codes unused
        // and is refused.
        return used <= 1 && longest <= 1;
    }

    // Keeps the write position in a local copy, out. It must be stored back to FOut.Pos before
    // Produced or Flush is used and when the block ends.
    void CodesBlock() {
        const uint32_t* lit = FLit.data();
        const uint32_t* dist = FDist.data();
        TBitReader& in = FIn;
        uint8_t* out = FOut.Pos;
        for (;;) {
            // One load covers a whole match: 15 bits of length code, 5 extra, 15 of distance code
            // and 13 extra make 48. So nothing below needs to refill.
            if (!in.FastRefill())
                in.Need(48);
            unsigned used;
            uint32_t e = LookupHuffman(lit, kLitRootBits, in.Bits, used);
            in.Drop(used);
            const uint32_t kind = Kind(e);
            if (kind == kLiteral) {
                *out++ = static_cast<uint8_t>(Value(e));
            } else if ((kind & 0xF0) == kBase) {
                const unsigned extra = kind & 0x0F;
                const size_t length = Value(e) + in.Peek(extra);
                in.Drop(extra);
                e = LookupHuffman(dist, kDistRootBits, in.Bits, used);
                in.Drop(used);
                if ((Kind(e) & 0xF0) != kBase)
                    throw TDecodeError{};
                const unsigned dextra = Kind(e) & 0x0F;
                const size_t distance = Value(e) + in.Peek(dextra);
                in.Drop(dextra);
                // Produced counts up to FOut.Pos, so the position is stored first. A distance
                // beyond the bytes produced would read history that was never written.
                FOut.Pos = out;
                if (distance > FOut.Produced())
                    throw TDecodeError{};
                const uint8_t* from = out - distance;
                if (distance >= 8) {
                    // Eight bytes at a time; the copy may run up to seven bytes past the end (slack).
                    for (size_t i = 0; i < length; i += 8)
                        std::memcpy(out + i, from + i, 8);
                } else {
                    // Going byte by byte lets a match feed on its own output: distance 3 and
                    // length 6 turn "abc" into "abcabcabc".
                    for (size_t i = 0; i < length; ++i)
                        out[i] = from[i];
                }
                out += length;
            } else if (kind == kEndBlock) {
                break;
            } else {
                throw TDecodeError{};
            }
            // Testing once per symbol is enough: a match adds at most 258 bytes and overruns by 7,
            // well within kSlack.
            if (out >= FOut.Limit()) {
                FOut.Pos = out;
                FOut.Flush();
                out = FOut.Pos;
            }
        }
        FOut.Pos = out;
    }

    TBitReader FIn;
    TOutputWindow FOut;
    std::vector<uint32_t> FLit, FDist;
};

} // namespace

// The inflater is built inside the lambda, so running out of memory while setting it up also
// answers kDecoderOutOfMemory.
int Inflate(TByteSource& Source, TByteSink& Sink) {
    return RunDecoder([&] {
        TInflater(Source, Sink).Run();
        return 0;
    });
}
