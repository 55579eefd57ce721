// CRC-32 of the archive format (reflected, polynomial 0xEDB88320), used by the integrity check and the
// cipher.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint32_t CRC_32_TAB[256];

// One table step: the table entry of (crc xor byte) low 8 bits, xor crc shifted right by 8.
inline uint32_t UpdCRC(uint8_t Byte, uint32_t Crc) {
    return CRC_32_TAB[(Crc ^ Byte) & 0xFF] ^ (Crc >> 8);
}

// Advances a running CRC (started at 0xFFFFFFFF, inverted at the end) over a buffer.
uint32_t Update_CRC_buff(uint32_t Crc, const void* Buffer, size_t Length);
