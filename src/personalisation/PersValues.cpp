/*
 * Turns type-tagged values of a stream into integers, texts and booleans, and back. On the reading
 * side the bytes come through ReadBytes, which serves them from a block read ahead, so the
 * stream's own position can be past the last value used. The reader's FlushBuffer must therefore
 * run before anyone reads the stream directly. The writing side gathers its bytes in memory and
 * touches the stream only in its own FlushBuffer.
 */
#include "personalisation/PersValues.h"

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

#include <algorithm>
#include <cstring>

namespace {

enum : uint8_t {
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaString = 0x06,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaLString = 0x0C,
};

// Read-ahead per fill; pictures are read from the stream itself, so a fill after each of them stays small.
constexpr size_t BufferSize = 65536;

} // namespace

TPersValueReader::~TPersValueReader() {
    // An exception that leaves a destructor ends the program, so a failed seek is swallowed.
    try {
        FlushBuffer();
    } catch (const Exception&) {
        // The stream is given up anyway.
    }
}

uint8_t TPersValueReader::ReadByte() {
    uint8_t Byte;
    ReadBytes(&Byte, 1);
    return Byte;
}

void TPersValueReader::ReadBytes(void* Buffer, size_t Count) {
    auto* Out = static_cast<uint8_t*>(Buffer);
    const size_t FromBuffer = std::min(Count, Buffered());
    if (FromBuffer > 0)
        std::memcpy(Out, FBuffer.data() + FPos, FromBuffer);
    FPos += FromBuffer;
    Out += FromBuffer;
    Count -= FromBuffer;
    if (Count == 0)
        return;
    // The read-ahead is used up at this point, so a large remainder can go straight from the
    // stream to the caller without skipping buffered bytes.
    if (Count >= BufferSize) {
        FStream.ReadBuffer(Out, static_cast<int64_t>(Count));
        return;
    }
    FBuffer.resize(BufferSize);
    FPos = 0;
    FEnd = static_cast<size_t>(FStream.Read(FBuffer.data(), static_cast<int64_t>(BufferSize)));
    // A short fill is normal near the end of the stream; it is a fault only when it cannot cover
    // what is still missing.
    if (FEnd < Count)
        throw EReadError("Stream read error");
    std::memcpy(Out, FBuffer.data(), Count);
    FPos = Count;
}

int32_t TPersValueReader::ReadInteger() {
    switch (ReadByte()) {
    case vaInt8:
        return static_cast<int8_t>(ReadByte());
    case vaInt16: {
        uint8_t B[2];
        ReadBytes(B, 2);
        // The cast restores the sign: bytes 18 FC give 0xFC18, which is 64536 as an int and -1000
        // as int16_t.
        return static_cast<int16_t>(B[0] | B[1] << 8);
    }
    case vaInt32: {
        uint8_t B[4];
        ReadBytes(B, 4);
        return static_cast<int32_t>(B[0] | B[1] << 8 | B[2] << 16 | static_cast<uint32_t>(B[3]) << 24);
    }
    default:
        throw EReadError("Invalid property value");
    }
}

AnsiString TPersValueReader::ReadString() {
    int64_t Length;
    switch (ReadByte()) {
    case vaString:
        Length = ReadByte();
        break;
    case vaLString: {
        uint8_t B[4];
        ReadBytes(B, 4);
        Length = static_cast<int32_t>(B[0] | B[1] << 8 | B[2] << 16 | static_cast<uint32_t>(B[3]) << 24);
        break;
    }
    default:
        throw EReadError("Invalid property value");
    }
    // Checked before the allocation, so a damaged length cannot ask for up to 2 GB. The stream
    // already stands behind the read-ahead, so the buffered bytes are added to what remains.
    if (Length < 0 || Length > static_cast<int64_t>(Buffered()) + FStream.Remaining())
        throw EReadError("Stream read error");
    AnsiString Text(static_cast<size_t>(Length), '\0');
    ReadBytes(Text.data(), Text.size());
    return Text;
}

bool TPersValueReader::ReadBoolean() {
    return ReadByte() == vaTrue;
}

int TPersValueReader::ReadCount(int Capacity) {
    const int32_t Count = ReadInteger();
    if (Count < 0 || Count > Capacity)
        throw EReadError("Invalid count");
    return Count;
}

void TPersValueReader::FlushBuffer() {
    // With 65536 bytes fetched and 100 of them used, the stream moves back by 65436.
    if (Buffered() > 0)
        FStream.Seek(-static_cast<int64_t>(Buffered()), TSeekOrigin::soCurrent);
    FPos = FEnd = 0;
}

void TPersValueWriter::WriteInteger(int32_t Value) {
    // The ranges are signed because ReadInteger extends the sign: 200 does not fit the one-byte
    // form and becomes 03 C8 00.
    if (Value >= -128 && Value <= 127) {
        FBuffer += static_cast<char>(vaInt8);
        FBuffer += static_cast<char>(Value);
    } else if (Value >= -32768 && Value <= 32767) {
        FBuffer += static_cast<char>(vaInt16);
        FBuffer += static_cast<char>(Value);
        FBuffer += static_cast<char>(Value >> 8);
    } else {
        FBuffer += static_cast<char>(vaInt32);
        for (int Shift = 0; Shift < 32; Shift += 8)
            FBuffer += static_cast<char>(static_cast<uint32_t>(Value) >> Shift);
    }
}

void TPersValueWriter::WriteString(const AnsiString& Value) {
    if (Value.size() <= 255) {
        FBuffer += static_cast<char>(vaString);
        FBuffer += static_cast<char>(Value.size());
    } else {
        FBuffer += static_cast<char>(vaLString);
        for (int Shift = 0; Shift < 32; Shift += 8)
            FBuffer += static_cast<char>(static_cast<uint32_t>(Value.size()) >> Shift);
    }
    FBuffer += Value;
}

void TPersValueWriter::WriteBoolean(bool Value) {
    FBuffer += static_cast<char>(Value ? vaTrue : vaFalse);
}

// The writer does not flush on destruction, so values added after the last call are lost.
void TPersValueWriter::FlushBuffer() {
    FStream.WriteBuffer(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
    FBuffer.clear();
}
