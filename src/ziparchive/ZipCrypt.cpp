/*
 * Implements the byte-wise stream cipher of password-protected members. Init_Keys must run before
 * decryption, and since the keys depend on every earlier plain byte, data has to pass through
 * decrypt_buff in order and without gaps.
 */
#include "ziparchive/ZipCrypt.h"

#include "ziparchive/ZipCrc32.h"

void TZipKeys::Init_Keys(const std::string& Password) {
    FKeys[0] = 0x12345678;
    FKeys[1] = 0x23456789;
    FKeys[2] = 0x34567890;
    for (char c : Password)
        update_keys(static_cast<uint8_t>(c));
}

void TZipKeys::update_keys(uint8_t Plain) {
    // The order matters: each key is built from the new value of the one before it.
    FKeys[0] = UpdCRC(Plain, FKeys[0]);
    FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
    FKeys[2] = UpdCRC(static_cast<uint8_t>(FKeys[1] >> 24), FKeys[2]);
}

uint8_t TZipKeys::decrypt_byte() const {
    const uint32_t temp = (FKeys[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void TZipKeys::decrypt_buff(uint8_t* Buffer, size_t Length) {
    for (size_t i = 0; i < Length; ++i) {
        // The mask comes from the keys before this byte; the update then needs the plain byte,
        // hence after the XOR.
        Buffer[i] ^= decrypt_byte();
        update_keys(Buffer[i]);
    }
}

uint8_t TZipKeys::DecryptHeaderByte(const std::string& Password, const uint8_t* Header) {
    // Working on a copy leaves the caller's header encrypted, so another password can be tried on
    // it.
    uint8_t copy[kDecryptHeaderSize];
    for (int i = 0; i < kDecryptHeaderSize; ++i)
        copy[i] = Header[i];
    Init_Keys(Password);
    decrypt_buff(copy, kDecryptHeaderSize);
    return copy[kDecryptHeaderSize - 1];
}

uint8_t ExpectedCheckByte(uint16_t Flag, uint32_t DateTime, uint32_t Crc) {
    return (Flag & 0x0008) ? static_cast<uint8_t>(DateTime >> 8) : static_cast<uint8_t>(Crc >> 24);
}
