// Sets of enumeration values, kept as a bit mask over the enumeration's ordinals.
#pragma once

#include <cstdint>
#include <initializer_list>

// Gives each value one bit of a single 32-bit word, so that membership, union, difference and
// intersection are plain bitwise operations. The bit numbers come from the ordinals, so
// renumbering the enumeration changes the meaning of a stored mask.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Elements) {
        for (E Element : Elements)
            Include(Element);
    }
    static constexpr TSet FromMask(uint32_t Mask) {
        TSet Result;
        Result.FMask = Mask;
        return Result;
    }

    constexpr uint32_t Mask() const { return FMask; }
    constexpr bool Contains(E Element) const { return (FMask & Bit(Element)) != 0; }
    constexpr bool Empty() const { return FMask == 0; }
    constexpr TSet& Include(E Element) {
        FMask |= Bit(Element);
        return *this;
    }
    constexpr TSet& Exclude(E Element) {
        FMask &= ~Bit(Element);
        return *this;
    }

    // Changes this set in place and returns it for chaining, whereas +, - and * leave both
    // operands alone and build a new set.
    constexpr TSet& operator<<(E Element) { return Include(Element); }
    constexpr TSet& operator>>(E Element) { return Exclude(Element); }
    constexpr TSet operator+(TSet Other) const { return FromMask(FMask | Other.FMask); }
    constexpr TSet operator-(TSet Other) const { return FromMask(FMask & ~Other.FMask); }
    constexpr TSet operator*(TSet Other) const { return FromMask(FMask & Other.FMask); }
    constexpr bool operator==(const TSet&) const = default;

private:
    // Ordinals have to lie in 0 to 31, where the shift is defined; ordinal 3 gives the mask 8.
    static constexpr uint32_t Bit(E Element) { return uint32_t{1} << static_cast<unsigned>(Element); }

    uint32_t FMask = 0;
};
