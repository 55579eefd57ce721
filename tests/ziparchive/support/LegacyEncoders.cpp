/*
 * Compresses a byte string held in memory into the stream of one of three older ZIP methods.
 * Shrink builds its own LZW dictionary, while Reduce and Implode look for earlier matches with
 * TMatcher. Those two work in passes, because the tables at the head of their streams depend on
 * frequencies counted over the whole input: Reduce first forms an escaped byte sequence and then
 * codes it by follower sets, and Implode first collects tokens and then builds its TImplodeTree
 * codes. The bits go out through a TBitWriter local to the call, so calls share no state.
 */
#include "ziparchive/support/LegacyEncoders.h"

#include "ziparchive/support/BitWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace ziptest {

namespace {

// Longest earlier match through 3-byte hash chains.
class TMatcher {
public:
    // Data is kept by reference and must outlive the matcher. FPrev has one link per input
    // position, and SIZE_MAX ends a chain. Callers run Find at a position before they Insert it,
    // otherwise the position would match itself at distance 0, and they insert positions in rising
    // order.
    TMatcher(const std::string& Data, size_t MaxDistance, size_t MinLength, size_t MaxLength)
        : FData(Data), FMaxDistance(MaxDistance), FMinLength(MinLength), FMaxLength(MaxLength),
          FPrev(Data.size(), SIZE_MAX) {}

    // Answers the length (0 when below the minimum) and sets Distance.
    size_t Find(size_t Pos, size_t& Distance) {
        size_t best = 0;
        if (Pos + 3 <= FData.size()) {
            const uint32_t h = Hash(Pos);
            auto it = FHead.find(h);
            size_t candidate = it == FHead.end() ? SIZE_MAX : it->second;
            // Candidates come newest first, and the search stops after 64 of them, which bounds
            // the time on repetitive data at the price of sometimes missing a longer match.
            for (int steps = 0; candidate != SIZE_MAX && steps < 64; ++steps, candidate = FPrev[candidate]) {
                // Distances only grow along the chain, so nothing further back can be within reach
                // either.
                if (Pos - candidate > FMaxDistance)
                    break;
                size_t n = 0;
                // The match may run past Pos into the bytes it is itself describing: in a run of
                // equal bytes, distance 1 can cover the whole remainder up to FMaxLength.
                while (n < FMaxLength && Pos + n < FData.size() && FData[candidate + n] == FData[Pos + n])
                    ++n;
                // The strict comparison keeps the nearest of equally long matches.
                if (n > best) {
                    best = n;
                    Distance = Pos - candidate;
                }
            }
        }
        // Distance may already have been set when the length is rejected here, so callers must
        // test the length first.
        return best >= FMinLength ? best : 0;
    }
    void Insert(size_t Pos) {
        if (Pos + 3 > FData.size())
            return;
        const uint32_t h = Hash(Pos);
        auto it = FHead.find(h);
        // The old head has to be saved as the link before FHead is overwritten, or the older
        // positions would be lost.
        FPrev[Pos] = it == FHead.end() ? SIZE_MAX : it->second;
        FHead[h] = Pos;
    }

private:
    // The three bytes fill 24 bits without loss, so positions on one chain really share their
    // first three bytes. Callers make sure that three bytes are left.
    uint32_t Hash(size_t Pos) const {
        return uint32_t(uint8_t(FData[Pos])) << 16 | uint32_t(uint8_t(FData[Pos + 1])) << 8 |
               uint8_t(FData[Pos + 2]);
    }
    const std::string& FData;
    size_t FMaxDistance, FMinLength, FMaxLength;
    std::unordered_map<uint32_t, size_t> FHead;
    std::vector<size_t> FPrev;
};

} // namespace

std::string Shrink(const std::string& Data, const std::vector<size_t>& PartialClearAt) {
    constexpr unsigned kMaxCodes = 8192;
    TBitWriter out;
    // Without this exit, Data[0] would give the string's terminator and a code 0 would be written
    // for no input.
    if (Data.empty())
        return out.Finish();
    unsigned codeSize = 9;
    std::map<std::pair<unsigned, uint8_t>, unsigned> dict;
    std::vector<int> prefix(kMaxCodes, -1);
    std::vector<uint8_t> suffix(kMaxCodes);
    // Codes 0 to 255 are the plain bytes and 256 introduces a control code, so the first free
    // entry is 257.
    unsigned nextFree = 257;
    size_t clearIndex = 0;
    // A code too large for the current width is preceded by the pair 256, 1 for each extra bit,
    // still written in the old width. From 9 bits, code 1024 needs two such steps, to 11 bits. The
    // width does not go back down, not even after a partial clear.
    auto emit = [&](unsigned code) {
        while (code >= (1u << codeSize)) {
            out.Put(256, codeSize);
            out.Put(1, codeSize);
            ++codeSize;
        }
        out.Put(code, codeSize);
    };
    auto partialClear = [&] {
        out.Put(256, codeSize);
        out.Put(2, codeSize);
        // Prefixes are marked before anything is removed. If 258 is a leaf built on 257, this pass
        // frees 258 but keeps 257, which becomes removable only at a later clear.
        std::vector<bool> isPrefix(kMaxCodes, false);
        for (unsigned c = 257; c < kMaxCodes; ++c)
            if (prefix[c] >= 0)
                isPrefix[static_cast<unsigned>(prefix[c])] = true;
        for (unsigned c = 257; c < kMaxCodes; ++c)
            if (prefix[c] >= 0 && !isPrefix[c]) {
                // The dictionary key is made from prefix[c], so the entry must be erased before
                // the prefix is reset.
                dict.erase({static_cast<unsigned>(prefix[c]), suffix[c]});
                prefix[c] = -1;
            }
        nextFree = 257;
        while (nextFree < kMaxCodes && prefix[nextFree] >= 0)
            ++nextFree;
    };
    unsigned w = uint8_t(Data[0]);
    // w is the code of the longest known phrase so far. For "ababab" the codes are 97, 98, 257,
    // 257: "ab" becomes 257 when the first 97 is sent, and both later pairs use it.
    for (size_t i = 1; i < Data.size(); ++i) {
        const uint8_t c = uint8_t(Data[i]);
        auto it = dict.find({w, c});
        if (it != dict.end()) {
            w = it->second;
            continue;
        }
        emit(w);
        // A partial clear frees every code that is no prefix, so it waits for a code that survives it, as the
        // decoder builds the next code on it. Before the table fills up it clears by itself.
        const bool survives =
            w < 256 || std::any_of(prefix.begin() + 257, prefix.end(), [&](int p) { return p == int(w); });
        // Requests are taken in list order, so PartialClearAt should rise. One that meets an
        // unsuitable w stays pending until a later code.
        const bool asked = clearIndex < PartialClearAt.size() && i >= PartialClearAt[clearIndex];
        // The automatic clear begins at 8128, which leaves 64 codes of room while it waits for a w
        // that survives.
        if ((asked || nextFree >= kMaxCodes - 64) && survives) {
            partialClear();
            if (asked)
                ++clearIndex;
        }
        if (nextFree < kMaxCodes) {
            dict[{w, c}] = nextFree;
            prefix[nextFree] = static_cast<int>(w);
            suffix[nextFree] = c;
            // After a partial clear the survivors are scattered through the table, so the next
            // free code has to skip the occupied ones.
            while (nextFree < kMaxCodes && prefix[nextFree] >= 0)
                ++nextFree;
        }
        w = c;
    }
    emit(w);
    return out.Finish();
}

std::string Reduce(const std::string& Data, int Factor, size_t FirstMatchDistance) {
    static const uint8_t L_table[4] = {0x7F, 0x3F, 0x1F, 0x0F};
    static const uint8_t D_shift[4] = {7, 6, 5, 4};
    static const uint8_t B_table[65] = {8, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5,
                                        5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                        6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    const int f = Factor - 1;
    // The limit matches the distance bits left in the packed byte: factor 1 has one high bit and
    // reaches 512, factor 4 has four and reaches 4096.
    const size_t maxDistance = size_t(0x100) << (Factor);
    const size_t maxLength = L_table[f] + 255 + 3;

    // The byte stream with escapes, then the follower-set coding over it.
    std::string bytes;
    // With factor 1, distance 300 and length 10, len is 7 and distance - 1 is 299, so the bytes
    // are 144, 0x87 (high bit 1, length 7) and 43. When len reaches the table limit, an extra
    // length byte goes before the low distance byte, even if it is 0.
    auto putMatch = [&](size_t distance, size_t length) {
        const size_t len = length - 3;
        const uint8_t v =
            static_cast<uint8_t>(((distance - 1) >> 8) << D_shift[f] | std::min<size_t>(len, L_table[f]));
        bytes += char(144);
        bytes += char(v);
        if (len >= L_table[f])
            bytes += char(len - L_table[f]);
        bytes += char((distance - 1) & 0xFF);
    };
    size_t pos = 0;
    if (FirstMatchDistance) {
        putMatch(FirstMatchDistance, 4);
        pos = 4;
    }
    // The minimum of 4 keeps len at 1 or more, so the byte after 144 is never 0 in a match. That 0
    // is what marks a literal 144 below.
    TMatcher matcher(Data, maxDistance, 4, maxLength);
    for (size_t i = 0; i < pos; ++i)
        matcher.Insert(i);
    while (pos < Data.size()) {
        size_t distance = 0;
        const size_t length = matcher.Find(pos, distance);
        if (length) {
            putMatch(distance, length);
            for (size_t i = 0; i < length; ++i)
                matcher.Insert(pos + i);
            pos += length;
            continue;
        }
        const uint8_t c = uint8_t(Data[pos]);
        bytes += char(c);
        if (c == 144)
            bytes += char(0);
        matcher.Insert(pos++);
    }

    // Follower sets: the most frequent followers of each byte, a set size that varies with the byte.
    std::array<std::array<unsigned, 256>, 256> freq{};
    // The count starts as if a 0 byte came before the stream, and the coding pass below must start
    // from the same value.
    uint8_t last = 0;
    for (char ch : bytes) {
        ++freq[last][uint8_t(ch)];
        last = uint8_t(ch);
    }
    std::array<std::vector<uint8_t>, 256> sets;
    for (unsigned x = 0; x < 256; ++x) {
        std::vector<uint8_t> order;
        for (unsigned y = 0; y < 256; ++y)
            if (freq[x][y])
                order.push_back(uint8_t(y));
        std::stable_sort(order.begin(), order.end(),
                         [&](uint8_t a, uint8_t b) { return freq[x][a] > freq[x][b]; });
        // The cap runs from 1 to 40 entries, which fits the 6-bit size field. Equally frequent
        // followers keep ascending byte order because the sort is stable.
        order.resize(std::min<size_t>(order.size(), 1 + x % 40));
        sets[x] = order;
    }
    TBitWriter out;
    // The sets go out from byte 255 down to 0, ahead of the coded data.
    for (int x = 255; x >= 0; --x) {
        out.Put(static_cast<uint32_t>(sets[x].size()), 6);
        for (uint8_t y : sets[x])
            out.Put(y, 8);
    }
    last = 0;
    for (char ch : bytes) {
        const uint8_t c = uint8_t(ch);
        const auto& set = sets[last];
        if (set.empty()) {
            out.Put(c, 8);
        } else {
            const auto it = std::find(set.begin(), set.end(), c);
            if (it == set.end()) {
                // A 1 bit announces a plain 8-bit byte, and a 0 bit an index into the set. In a
                // set of five the index takes 3 bits, so its third member costs 4 bits in all.
                out.Put(1, 1);
                out.Put(c, 8);
            } else {
                out.Put(0, 1);
                out.Put(static_cast<uint32_t>(it - set.begin()), B_table[set.size()]);
            }
        }
        last = c;
    }
    return out.Finish();
}

namespace {

// A complete prefix code for Size symbols over three lengths, shortest lengths to the most frequent symbols.
struct TImplodeTree {
    std::vector<uint8_t> Lengths;
    std::vector<uint32_t> Codes; // already inverted, first bit most significant

    TImplodeTree(const std::vector<unsigned>& Freq, unsigned Short, unsigned NumShort, unsigned NumMiddle) {
        const size_t size = Freq.size();
        std::vector<unsigned> order(size);
        for (unsigned i = 0; i < size; ++i)
            order[i] = i;
        // The stable sort gives equally frequent symbols their rank by symbol number, so the same
        // counts yield the same tree.
        std::stable_sort(order.begin(), order.end(),
                         [&](unsigned a, unsigned b) { return Freq[a] > Freq[b]; });
        Lengths.assign(size, 0);
        for (unsigned r = 0; r < size; ++r)
            Lengths[order[r]] = static_cast<uint8_t>(r < NumShort               ? Short
                                                     : r < NumShort + NumMiddle ? Short + 1
                                                                                : Short + 2);
        // Canonical codes, shorter first and equal lengths by symbol; the stream carries their complement.
        Codes.assign(size, 0);
        uint32_t code = 0;
        unsigned prevLength = 0;
        for (unsigned len = 1; len <= 16; ++len)
            for (unsigned s = 0; s < size; ++s)
                if (Lengths[s] == len) {
                    // The shift happens when the length grows. With ten 5-bit codes, 0 to 9, the
                    // first 6-bit code is 10 << 1 = 20.
                    code <<= (len - prevLength);
                    prevLength = len;
                    Codes[s] = ~code & ((1u << len) - 1);
                    ++code;
                }
    }
    void PutTree(TBitWriter& Out) const {
        std::vector<uint8_t> packed;
        for (size_t i = 0; i < Lengths.size();) {
            size_t run = 1;
            // A run is limited to 16 because its count less one shares a byte with the length less
            // one, four bits each. Three symbols of length 6 pack to 0x25.
            while (i + run < Lengths.size() && Lengths[i + run] == Lengths[i] && run < 16)
                ++run;
            packed.push_back(static_cast<uint8_t>((run - 1) << 4 | (Lengths[i] - 1)));
            i += run;
        }
        Out.Put(static_cast<uint32_t>(packed.size() - 1), 8);
        for (uint8_t b : packed)
            Out.Put(b, 8);
    }
    void Put(TBitWriter& Out, unsigned Symbol) const { Out.PutMsbFirst(Codes[Symbol], Lengths[Symbol]); }
};

} // namespace

std::string Implode(const std::string& Data, bool BigWindow, bool LiteralTree) {
    const unsigned lowBits = BigWindow ? 7 : 6;
    const size_t minLength = LiteralTree ? 3 : 2;
    const size_t maxLength = minLength + 63 + 255;
    const size_t maxDistance = size_t(64) << lowBits;
    struct TToken {
        size_t Length, Distance;
        uint8_t Literal;
    };
    std::vector<TToken> tokens;
    std::vector<unsigned> litFreq(256), lenFreq(64), distFreq(64);
    // The matcher hashes three bytes, so even where the format allows a length of 2, the shortest
    // match produced is 3.
    TMatcher matcher(Data, maxDistance, std::max<size_t>(minLength, 3), maxLength);
    for (size_t pos = 0; pos < Data.size();) {
        size_t distance = 0;
        const size_t length = matcher.Find(pos, distance);
        if (length) {
            tokens.push_back({length, distance, 0});
            ++lenFreq[std::min<size_t>(length - minLength, 63)];
            ++distFreq[(distance - 1) >> lowBits];
            for (size_t i = 0; i < length; ++i)
                matcher.Insert(pos + i);
            pos += length;
        } else {
            tokens.push_back({0, 0, uint8_t(Data[pos])});
            ++litFreq[uint8_t(Data[pos])];
            matcher.Insert(pos++);
        }
    }
    // The counts make complete codes: 50/128 + 106/256 + 100/512 = 1 for the literals, and 10/32 +
    // 34/64 + 20/128 = 1 for the other two. Changing one count alone breaks that sum.
    const TImplodeTree literals(litFreq, 7, 50, 106), lengths(lenFreq, 5, 10, 34),
        distances(distFreq, 5, 10, 34);
    TBitWriter out;
    if (LiteralTree)
        literals.PutTree(out);
    lengths.PutTree(out);
    distances.PutTree(out);
    for (const TToken& t : tokens) {
        if (!t.Length) {
            out.Put(1, 1);
            if (LiteralTree)
                literals.Put(out, t.Literal);
            else
                out.Put(t.Literal, 8);
            continue;
        }
        out.Put(0, 1);
        // With 6 low bits, distance 300 is sent as 299 = 4 * 64 + 43: first 43 in plain bits, then
        // the tree code for 4.
        out.Put(static_cast<uint32_t>((t.Distance - 1) & ((1u << lowBits) - 1)), lowBits);
        distances.Put(out, static_cast<unsigned>((t.Distance - 1) >> lowBits));
        const size_t code = t.Length - minLength;
        lengths.Put(out, static_cast<unsigned>(std::min<size_t>(code, 63)));
        // Symbol 63 stands for 63 or more and is followed by the rest in 8 bits. With a minimum of
        // 3, length 100 gives code 97, thus symbol 63 and then 34. Exactly 63 still sends a 0
        // byte.
        if (code >= 63)
            out.Put(static_cast<uint32_t>(code - 63), 8);
    }
    return out.Finish();
}

} // namespace ziptest
