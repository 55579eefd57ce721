/*
 * Computes the CRC-32 eight bytes at a time from tables built at compile time. Whole blocks of
 * eight go through all the tables at once, and the rest goes byte by byte through UpdCRC.
 */
#include "ziparchive/ZipCrc32.h"

#include <array>
#include <cstring>

namespace {

using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the byte-wise table; table k advances a byte that sits k bytes further back, so that eight
// bytes are folded in per step.
constexpr TCrcTables MakeTables() {
    TCrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // An entry of table k is the entry of table k - 1 carried through one more zero byte.
    for (uint32_t n = 0; n < 256; ++n)
        for (size_t k = 1; k < 8; ++k)
            tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
    return tables;
}

constexpr TCrcTables kTables = MakeTables();

} // namespace

// Table 0 again as a plain array, the form UpdCRC in the header needs.
const uint32_t CRC_32_TAB[256] = {
#define KV_CRC_ROW(i) kTables[0][i], kTables[0][i + 1], kTables[0][i + 2], kTables[0][i + 3]
#define KV_CRC_16(i) KV_CRC_ROW(i), KV_CRC_ROW(i + 4), KV_CRC_ROW(i + 8), KV_CRC_ROW(i + 12)
#define KV_CRC_64(i) KV_CRC_16(i), KV_CRC_16(i + 16), KV_CRC_16(i + 32), KV_CRC_16(i + 48)
    KV_CRC_64(0), KV_CRC_64(64), KV_CRC_64(128), KV_CRC_64(192)
#undef KV_CRC_64
#undef KV_CRC_16
#undef KV_CRC_ROW
};

// The CRC is not inverted here, so a buffer may be split anywhere and the result of one call
// passed to the next.
uint32_t Update_CRC_buff(uint32_t Crc, const void* Buffer, size_t Length) {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (Length >= 8) {
        uint32_t lo, hi;
        // Copying allows any alignment of the buffer. The shifts below expect the first byte in
        // the low bits, as on a little-endian machine.
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= Crc;
        // The first byte has seven more behind it and takes table 7; the last takes table 0.
        Crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
              kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
              kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        Length -= 8;
    }
    while (Length--)
        Crc = UpdCRC(*p++, Crc);
    return Crc;
}
