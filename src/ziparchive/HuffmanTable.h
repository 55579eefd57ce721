// Decoding tables for prefix codes given by their code lengths: a first-level table indexed by the next
// RootBits bits, with second-level tables for longer codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One table entry: bits 0-7 the bits the entry consumes, bits 8-15 the kind, bits 16-31 its value.
namespace HuffEntry {
constexpr uint32_t kLiteral = 0x00;  // value: the byte
constexpr uint32_t kBase = 0x10;     // value: base; low four kind bits: extra bits that follow
constexpr uint32_t kEndBlock = 0x20; // end of block
constexpr uint32_t kLink = 0x40;     // value: offset of the second-level table; low kind bits: its bits
constexpr uint32_t kInvalid = 0x80;  // no code leads here

constexpr uint32_t Make(uint32_t Kind, uint32_t Value, uint32_t Bits) {
    return Value << 16 | Kind << 8 | Bits;
}
constexpr uint32_t Bits(uint32_t Entry) {
    return Entry & 0xFF;
}
constexpr uint32_t Kind(uint32_t Entry) {
    return (Entry >> 8) & 0xFF;
}
constexpr uint32_t Value(uint32_t Entry) {
    return Entry >> 16;
}
} // namespace HuffEntry

enum class THuffResult { Complete, Incomplete, Bad };

// Builds the table for Count symbols with the given lengths (0 = unused, at most 16); Symbols gives each
// symbol's entry without its bit count. Codes are canonical: shorter first, equal lengths by symbol.
// Incomplete codes leave kInvalid entries; an over-subscribed set answers Bad. Raises std::bad_alloc when a
// level of the table cannot be allocated (CheckDecoderAllocation).
THuffResult BuildHuffmanTable(const uint8_t* Lengths, unsigned Count, const uint32_t* Symbols,
                              unsigned RootBits, std::vector<uint32_t>& Table);

// The entry for the code at the low bits of Bits; Used receives the bits it takes.
inline uint32_t LookupHuffman(const uint32_t* Table, unsigned RootBits, uint64_t Bits, unsigned& Used) {
    uint32_t e = Table[Bits & ((1u << RootBits) - 1)];
    if (HuffEntry::Kind(e) & HuffEntry::kLink) {
        const unsigned subBits = HuffEntry::Kind(e) & 0x1F;
        const uint32_t sub = Table[HuffEntry::Value(e) + ((Bits >> RootBits) & ((1u << subBits) - 1))];
        Used = RootBits + HuffEntry::Bits(sub);
        return sub;
    }
    Used = HuffEntry::Bits(e);
    return e;
}
