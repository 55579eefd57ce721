// Byte helpers of the simulated instruments' frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvsim {

inline std::uint8_t ByteSum(const std::string& bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += std::uint8_t(c);
    return std::uint8_t(sum);
}

// The sum of count bytes from from (to the end when count is npos).
inline std::uint8_t ByteSum(const std::string& bytes, std::size_t from,
                            std::size_t count = std::string::npos) {
    return ByteSum(bytes.substr(from, count));
}

// Two hexadecimal digits, upper case unless asked otherwise.
inline std::string HexByte(std::uint8_t byte, bool lower = false) {
    char digits[3];
    std::snprintf(digits, sizeof digits, lower ? "%02x" : "%02X", byte);
    return digits;
}

// Cut to width, or padded with spaces.
inline std::string FixedField(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

} // namespace kvsim
