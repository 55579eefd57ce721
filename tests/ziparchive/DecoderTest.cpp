/*
 * Checks the archive decoders and the checksum, mostly by round trip: generated data is packed by
 * zlib or by the test encoders, unpacked from a memory source into a memory sink, and compared
 * with the original. MixedData supplies the data and RunInflate is the usual way into Inflate,
 * while the older formats call their decoders directly. Hand-built bit streams, cut streams and
 * random bytes cover damaged input.
 */
#include "ziparchive/Inflate.h"
#include "ziparchive/LegacyDecoders.h"
#include "ziparchive/ZipCrc32.h"
#include "ziparchive/support/BitWriter.h"
#include "ziparchive/support/LegacyEncoders.h"
#include "ziparchive/support/MemoryIO.h"
#include "ziparchive/support/TestZip.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

using namespace ziptest;

namespace {

// Text-like runs, random bytes and long repeats, so that every kind of block and code appears.
std::string MixedData(size_t Size, unsigned Seed) {
    // A fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937 rng(Seed);
    static const char* words[] = {"flash ", "module ",      "instrument ", "0x7F ",
                                  "\r\n",   "calibration ", "AAAA"};
    std::string s;
    while (s.size() < Size) {
        switch (rng() % 4) {
        case 0:
            for (int i = 0; i < 40; ++i)
                s += words[rng() % 7];
            break;
        case 1:
            for (int i = 0; i < 300; ++i)
                s += char(rng());
            break;
        case 2:
            s.append(200 + rng() % 800, char('a' + rng() % 3));
            break;
        default:
            // A copy starts more than 600 bytes before the end and is at most 599 long, so it is
            // never cut short. The size check also keeps the unsigned s.size() - 600 from wrapping
            // or becoming a zero divisor; a shorter string gets nothing this round and the loop
            // draws again.
            if (s.size() > 1000) {
                const size_t from = rng() % (s.size() - 600);
                s += s.substr(from, 100 + rng() % 500);
            }
        }
    }
    // The last piece may overshoot, so the surplus is cut off.
    s.resize(Size);
    return s;
}

struct TInflateOutcome {
    int Result;
    std::string Output;
};

TInflateOutcome RunInflate(const std::string& Packed, size_t Piece = 32768) {
    TMemorySource source(Packed, Piece);
    TMemorySink sink(64 << 20);
    const int result = Inflate(source, sink);
    return {result, sink.Output};
}

} // namespace

TEST(Crc32, MatchesTheKnownValueAndZlibOverOddLengths) {
    // The function works on the raw register: the caller starts it at all ones and inverts the
    // result.
    EXPECT_EQ(Update_CRC_buff(0xFFFFFFFF, "abc", 3) ^ 0xFFFFFFFF, 0x352441C2u);
    const std::string data = MixedData(100003, 1);
    // Lengths on both sides of 8 would show a mistake in leftover bytes if the buffer is taken in
    // larger steps. Length 0 has to leave the register alone, which gives a checksum of 0.
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 4095u, 100003u}) {
        const std::string part = data.substr(0, length);
        EXPECT_EQ(Update_CRC_buff(0xFFFFFFFF, part.data(), part.size()) ^ 0xFFFFFFFF, Crc32(part)) << length;
    }
}

TEST(Inflate, DecodesWhatZlibEncodesAtEveryLevelAndStrategy) {
    const std::string data = MixedData(700000, 2);
    // The settings steer which blocks zlib writes: level 0 stores, Z_FIXED uses the fixed codes,
    // Z_HUFFMAN_ONLY writes no matches and Z_RLE only matches at distance one.
    struct TCase {
        int Level, Strategy;
    } cases[] = {{0, Z_DEFAULT_STRATEGY},
                 {1, Z_DEFAULT_STRATEGY},
                 {6, Z_DEFAULT_STRATEGY},
                 {9, Z_DEFAULT_STRATEGY},
                 {6, Z_FIXED},
                 {6, Z_HUFFMAN_ONLY},
                 {6, Z_RLE},
                 {9, Z_FILTERED}};
    for (const TCase& c : cases) {
        const TInflateOutcome out = RunInflate(RawDeflate(data, c.Level, c.Strategy));
        EXPECT_EQ(out.Result, 0) << c.Level << "/" << c.Strategy;
        // Comparing inside EXPECT_TRUE keeps a failure from printing hundreds of thousands of
        // bytes.
        EXPECT_TRUE(out.Output == data) << c.Level << "/" << c.Strategy;
    }
}

TEST(Inflate, HandlesLongestMatchFarthestDistanceAndTinyInputPieces) {
    std::mt19937 rng(3);
    std::string block(32768, '\0');
    for (char& c : block)
        c = char(rng());
    // The random block repeated: matches at distance 32768; long zero runs: matches of length 258.
    const std::string data = block + block + std::string(5000, '\0') + block.substr(0, 999);
    const std::string packed = RawDeflate(data, 9);
    // With pieces of one and three bytes, codes and their extra bits are split across input
    // refills.
    for (size_t piece : {size_t(1), size_t(3), size_t(32768)}) {
        const TInflateOutcome out = RunInflate(packed, piece);
        EXPECT_EQ(out.Result, 0) << piece;
        EXPECT_TRUE(out.Output == data) << piece;
    }
    // Packed empty data is still a valid stream with an end code, unlike input of no bytes at all,
    // which the next test expects to fail.
    EXPECT_EQ(RunInflate(RawDeflate("")).Result, 0);
}

TEST(Inflate, RefusesDamagedStreams) {
    // Each field is a value and its width in bits, written in order; a block opens with the
    // final-block bit and two type bits.
    auto bits = [](std::initializer_list<std::pair<uint32_t, unsigned>> fields) {
        TBitWriter w;
        for (auto [value, count] : fields)
            w.Put(value, count);
        return w.Finish();
    };
    const std::string good = RawDeflate(MixedData(50000, 4), 6);
    // Block type 3 is answered with 2, the other cases with 1. In the stored block 1 + 2 + 5 bits
    // reach the byte boundary, and a LEN of 5 needs an NLEN of 0xFFFA. In the dynamic blocks the
    // field value 30 means 30 + 257 = 287 length codes or 30 + 1 = 31 distance codes, above the
    // limits of 286 and 30.
    struct TCase {
        const char* Name;
        std::string Stream;
        int Result;
    } cases[] = {
        {"stored block with NLEN not the complement of LEN",
         bits({{1, 1}, {0, 2}, {0, 5}, {5, 16}, {5, 16}}) + "hello", 1},
        {"block type 3", bits({{1, 1}, {3, 2}}), 2},
        {"dynamic block with HLIT 287", bits({{1, 1}, {2, 2}, {30, 5}, {0, 5}, {0, 4}}), 1},
        {"dynamic block with HDIST 31", bits({{1, 1}, {2, 2}, {0, 5}, {30, 5}, {0, 4}}), 1},
        {"fixed block whose first match reaches before the start",
         bits({{1, 1}, {1, 2}, {0x0C, 7} /* length 3 */, {0, 5} /* distance 1 */}), 1},
        {"truncated stream", good.substr(0, good.size() / 2), 1},
        {"empty input", "", 1},
    };
    for (const TCase& c : cases) {
        const TInflateOutcome out = RunInflate(c.Stream);
        EXPECT_EQ(out.Result, c.Result) << c.Name;
    }
}

TEST(Inflate, EndsOnGarbageWithoutRunningAway) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::string junk(1 + rng() % 2000, '\0');
        for (char& c : junk)
            c = char(rng());
        TMemorySource source(junk);
        TMemorySink sink(8 << 20);
        // Random bytes may happen to decode, so the result code is left open; the call only has to
        // return without throwing.
        EXPECT_NO_THROW(Inflate(source, sink)) << round;
    }
}

TEST(Unshrink, DecodesThirteenBitCodesAndPartialClears) {
    const std::string data = MixedData(300000, 6);
    struct TCase {
        const char* Name;
        // The list is handed to the encoder; its last entry lies 1000 bytes before the end of the
        // data, so decoding also has to go on correctly after a late clear.
        std::vector<size_t> ClearAt;
    } cases[] = {{"no clear", {}}, {"clears in the middle", {20000, 150000, 299000}}};
    for (const TCase& c : cases) {
        TMemorySource source(Shrink(data, c.ClearAt));
        TMemorySink sink;
        EXPECT_EQ(Unshrink(source, sink), 0) << c.Name;
        EXPECT_TRUE(sink.Output == data) << c.Name;
    }
}

TEST(Unreduce, DecodesEveryFactor) {
    // Byte 144 introduces a match in reduced data, so a run of it checks that it also survives as
    // ordinary content.
    const std::string data = MixedData(120000, 7) + std::string(300, char(144)) + "end";
    for (int factor = 1; factor <= 4; ++factor) {
        TMemorySource source(Reduce(data, factor));
        TMemorySink sink;
        // The format has no end mark, so the decoder needs the unpacked size to know when to stop.
        EXPECT_EQ(Unreduce(source, sink, factor, static_cast<int64_t>(data.size())), 0) << factor;
        EXPECT_TRUE(sink.Output == data) << factor;
    }
}

TEST(Unreduce, MatchBeforeTheStartYieldsZeroBytes) {
    // The leading zeros let a match reach back before the first output byte; the data comes out
    // right only if that absent history reads as zeros.
    const std::string data = std::string(4, '\0') + "after the zeros";
    TMemorySource source(Reduce(data, 2, 300));
    TMemorySink sink;
    Unreduce(source, sink, 2, static_cast<int64_t>(data.size()));
    EXPECT_EQ(sink.Output, data);
}

TEST(Explode, DecodesAllFourVariants) {
    const std::string data = MixedData(150000, 8);
    for (bool big : {false, true})
        for (bool literalTree : {false, true}) {
            const std::string packed = Implode(data, big, literalTree);
            TMemorySource source(packed);
            TMemorySink sink;
            // Bit 1 selects the larger window and bit 2 a separate tree for literals, so the loops
            // pass the flags 0, 4, 2 and 6.
            const uint16_t flag = (big ? 2 : 0) | (literalTree ? 4 : 0);
            EXPECT_EQ(Explode(source, sink, flag, static_cast<int64_t>(packed.size()),
                              static_cast<int64_t>(data.size())),
                      0)
                << flag;
            EXPECT_TRUE(sink.Output == data) << flag;
        }
}

TEST(Explode, TreeLengthsThatDoNotAddUpEndTheMember) {
    // A length tree of 64 codes given as three runs of 16 and one of 15: 63 lengths.
    TBitWriter w;
    // The first byte is the number of bytes that follow less one, so 3 announces four. In those
    // the high half is the run less one and the low half the code length less one: 0xF5 is 16
    // codes of 6 bits and 0xE5 is 15 of them, so 3 * 16 + 15 = 63.
    w.Put(3, 8);
    for (int i = 0; i < 3; ++i)
        w.Put(0xF5, 8);
    w.Put(0xE5, 8);
    // With flag 0 there is no literal tree, so the faulty tree is read first. The zeros behind it
    // keep the input from running out, so the 4 comes from the tree itself.
    TMemorySource source(w.Finish() + std::string(100, '\0'));
    TMemorySink sink;
    EXPECT_EQ(Explode(source, sink, 0, 100, 100), 4);
    EXPECT_TRUE(sink.Output.empty());
}
