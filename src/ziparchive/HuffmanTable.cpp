/*
 * Turns a list of code lengths into a lookup table for a reader that holds the next bit lowest.
 * BuildHuffmanTable counts the lengths, rejects a set with too many codes, then hands out codes in
 * canonical order and writes each one into the slots it matches. Longer codes go to second-level
 * tables appended to the same vector and reached by offset, so growing the vector breaks no link.
 */
#include "ziparchive/HuffmanTable.h"

#include "ziparchive/DecoderIO.h"

namespace {

constexpr unsigned kMaxBits = 16;

// Each table level is one block.
void Allocate(std::vector<uint32_t>& Table, size_t Size) {
    CheckDecoderAllocation();
    // resize fills only the new slots, so levels built earlier keep their entries.
    Table.resize(Size, HuffEntry::Make(HuffEntry::kInvalid, 0, 1));
}

// The first bit of a code is its highest, but the lowest in the bit buffer, so 110 must be stored
// as 011.
uint32_t Reverse(uint32_t Code, unsigned Length) {
    uint32_t result = 0;
    for (unsigned i = 0; i < Length; ++i, Code >>= 1)
        result = (result << 1) | (Code & 1);
    return result;
}

} // namespace

THuffResult BuildHuffmanTable(const uint8_t* Lengths, unsigned Count, const uint32_t* Symbols,
                              unsigned RootBits, std::vector<uint32_t>& Table) {
    using namespace HuffEntry;
    unsigned counts[kMaxBits + 1] = {};
    for (unsigned i = 0; i < Count; ++i)
        ++counts[Lengths[i]];
    counts[0] = 0;
    int left = 1;
    unsigned maxLength = 0;
    for (unsigned len = 1; len <= kMaxBits; ++len) {
        // left counts the codes still free at this length: lengths 1, 2, 2 give 1 and then 0, a
        // complete set.
        left = left * 2 - static_cast<int>(counts[len]);
        if (left < 0)
            return THuffResult::Bad;
        if (counts[len])
            maxLength = len;
    }
    // Remaining codes shifted to kMaxBits tell completeness without overflow.
    const THuffResult result = left > 0 ? THuffResult::Incomplete : THuffResult::Complete;

    std::vector<uint16_t> sorted;
    sorted.reserve(Count);
    for (unsigned len = 1; len <= maxLength; ++len)
        for (unsigned s = 0; s < Count; ++s)
            if (Lengths[s] == len)
                sorted.push_back(static_cast<uint16_t>(s));

    const uint32_t rootSize = 1u << RootBits;
    Table.clear();
    Allocate(Table, rootSize);
    unsigned remaining[kMaxBits + 1];
    for (unsigned len = 0; len <= kMaxBits; ++len)
        remaining[len] = counts[len];

    uint32_t code = 0;
    unsigned prevLength = 0;
    uint32_t currentPrefix = ~0u, subOffset = 0, subBits = 0;
    for (uint16_t s : sorted) {
        const unsigned len = Lengths[s];
        code <<= (len - prevLength);
        prevLength = len;
        const uint32_t rev = Reverse(code, len);
        if (len <= RootBits) {
            // With 10 root bits, a 2-bit code fills every fourth slot, 256 in all, so the bits
            // after it do not matter.
            for (uint32_t i = rev; i < rootSize; i += 1u << len)
                Table[i] = Symbols[s] | len;
        } else {
            const uint32_t prefix = rev & (rootSize - 1);
            if (prefix != currentPrefix) {
                // Size the second-level table by the codes still to come under this prefix.
                subBits = len - RootBits;
                // With 7 root bits, two codes of length 9 and four of length 10 start with room 4;
                // 4 - 2 leaves 2, doubled to 4 at three bits, which the longer codes fill.
                int room = 1 << subBits;
                while (subBits + RootBits < maxLength) {
                    room -= static_cast<int>(remaining[subBits + RootBits]);
                    if (room <= 0)
                        break;
                    ++subBits;
                    room <<= 1;
                }
                currentPrefix = prefix;
                subOffset = static_cast<uint32_t>(Table.size());
                Allocate(Table, Table.size() + (size_t(1) << subBits));
                Table[prefix] = Make(kLink | subBits, subOffset, RootBits);
            }
            for (uint32_t i = rev >> RootBits; i < (1u << subBits); i += 1u << (len - RootBits))
                Table[subOffset + i] = Symbols[s] | (len - RootBits);
        }
        // Lowered only after placing, because the sizing above must still count the current code.
        --remaining[len];
        ++code;
    }
    return result;
}
