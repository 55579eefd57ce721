// The framed request/reply protocol in which instruments keep their service data:
//   request  ENQ, address (2), STX, code (3), data, ETX, checksum (2 hexadecimal digits), EOT
//   reply    ACK or NAK, address (2), STX, code (3), data, ETX, checksum, EOT
// The checksum is the 8-bit sum of every byte before its digits.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

enum TDeviceDataResult : int {
    ddOk = 0,
    ddNoReply = 1,     // nothing complete came, another address answered, or the reply is no ACK or NAK
    ddRefused = 2,     // NAK
    ddBusy = 3,        // ACK whose first data byte is 0x7F
    ddBadReply = 4,    // wrong checksum or echoed code
    ddTimeout = 5,     // no complete reply in the reply time (the family driver)
    ddTextRefused = 6, // the text to send holds control bytes or does not fit a frame: nothing was sent
};

namespace DeviceDataFrame {

constexpr char ENQ = 0x05, STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, NAK = 0x15;
constexpr std::uint8_t BusyMark = 0x7F;
// Offset of the first data byte in a reply.
constexpr std::size_t DataOffset = 7;

AnsiString HexSum(const AnsiString& Bytes);
// The whole request, EOT included.
AnsiString Request(const AnsiString& Address, const AnsiString& Body);
// The reply's checksum digits (the two bytes before its final EOT) match the bytes before them.
bool ChecksumOk(const AnsiString& Reply);
// The result of a complete reply (up to and including its EOT) to Code; the address is compared only when
// one is given.
TDeviceDataResult Classify(const AnsiString& Reply, const AnsiString& Code, const AnsiString* Address);

// Collects the bytes of a reply into a 256-byte buffer, wrapping at its end; the first EOT ends the reply and
// the bytes after it are dropped.
class TReplyBuffer {
public:
    static constexpr std::size_t Size = 256;
    void Clear();
    // Forgets the reply position but keeps the bytes.
    void Restart();
    void Add(const AnsiString& Bytes);
    bool Complete() const { return FEnd > 0; }
    // The reply up to and including its EOT.
    AnsiString Reply() const;
    // Count bytes from Offset, as they stand in the buffer.
    AnsiString At(std::size_t Offset, std::size_t Count) const;

private:
    std::array<char, Size> FBytes{};
    std::size_t FIndex = 0;
    std::size_t FEnd = 0;
};

} // namespace DeviceDataFrame
