// The traditional archive cipher: three 32-bit keys driven by the password and by every plain byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kDecryptHeaderSize = 12;
using DecryptHeaderType = uint8_t[kDecryptHeaderSize];
using DecryptHeaderPtr = DecryptHeaderType*;

class TZipKeys {
public:
    void Init_Keys(const std::string& Password);
    void update_keys(uint8_t Plain);
    uint8_t decrypt_byte() const;
    // Decrypts in place, advancing the keys with each plain byte.
    void decrypt_buff(uint8_t* Buffer, size_t Length);
    // Keys from the password, then a copy of the header decrypted; answers its last byte (the check byte).
    // The keys stay advanced past the header.
    uint8_t DecryptHeaderByte(const std::string& Password, const uint8_t* Header);

private:
    uint32_t FKeys[3] = {0, 0, 0};
};

// The byte the check byte must equal: the high byte of the stored time for a member with a data descriptor,
// else the high byte of the stored CRC.
uint8_t ExpectedCheckByte(uint16_t Flag, uint32_t DateTime, uint32_t Crc);
