// The typed values of the personalisation stream: integers of 1, 2 or 4 bytes, short and long texts and
// booleans, each behind a type byte, little-endian.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;

// Reads ahead in blocks; FlushBuffer gives the unused read-ahead back so that the stream stands right behind
// the last value used. Every fault (wrong type byte, a length beyond the data, the end of the data) raises
// EReadError.
class TPersValueReader {
public:
    explicit TPersValueReader(TStream& Stream) : FStream(Stream) {}
    ~TPersValueReader();
    TPersValueReader(const TPersValueReader&) = delete;
    TPersValueReader& operator=(const TPersValueReader&) = delete;

    int32_t ReadInteger();
    AnsiString ReadString();
    // 0x09 is true; every other byte is false.
    bool ReadBoolean();
    // An integer that counts records that follow; refused when negative or above Capacity.
    int ReadCount(int Capacity);

    void FlushBuffer();
    TStream& Stream() { return FStream; }

private:
    uint8_t ReadByte();
    void ReadBytes(void* Buffer, size_t Count);
    size_t Buffered() const { return FEnd - FPos; }

    TStream& FStream;
    std::vector<uint8_t> FBuffer;
    size_t FPos = 0;
    size_t FEnd = 0;
};

// Collects the values; FlushBuffer writes them out.
class TPersValueWriter {
public:
    explicit TPersValueWriter(TStream& Stream) : FStream(Stream) {}

    void WriteInteger(int32_t Value);
    void WriteString(const AnsiString& Value);
    void WriteBoolean(bool Value);

    void FlushBuffer();
    TStream& Stream() { return FStream; }

private:
    TStream& FStream;
    std::string FBuffer;
};
