// The device data tool's own frames on the main serial port: the KH-9400's raw byte frames with an 8-bit
// checksum byte, the PF-9700's ASCII frames between STX and ETX with a hexadecimal checksum, and the frame
// that writes the VAVI address of the gas analysers and opacimeters. Each exchange is one request and one
// reply, without retries.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

class TCustomSerialPort;

namespace ToolFrames {

// Two upper-case hexadecimal digits, high nibble first.
AnsiString PutHex(std::uint8_t Byte);
// The digits are exactly PutHex of the byte (lower-case digits never match).
bool CheckHex(std::uint8_t Byte, char High, char Low);
std::uint8_t Sum(const AnsiString& Bytes, std::size_t From, std::size_t To); // bytes From..To-1
AnsiString AppendHexSum(const AnsiString& Text, std::size_t Count);
// 0 when the two characters after the first Count bytes are the digits of their sum, 1 otherwise.
int CheckHexSum(const AnsiString& Text, std::size_t Count);

// The text a reply's data show: bytes outside 0x20..0x7E become spaces.
AnsiString ShownText(const AnsiString& Bytes);
// Cut to Width, or padded with spaces.
AnsiString Field(const AnsiString& Text, std::size_t Width);
// A PF-9700 customer or examiner line as sent: 24 characters, control and 8-bit bytes as spaces, 0x7F as
// "~".
AnsiString LineText(const AnsiString& Text);

// Requests. The data must be printable (no control bytes): otherwise the request is empty and nothing may
// be sent.
AnsiString KhRequest(std::uint8_t Command, const AnsiString& Data);
AnsiString PfRequest(char Operation, char Item, const AnsiString& Data);
// Address: one to three digits; prefix "GAS" (ZAQ-270) or "KXW" (KXW-160).
AnsiString VaviRequest(const AnsiString& Prefix, const AnsiString& Address);

// Reply checks; Reply holds the bytes a read returned.
bool KhReadReplyOk(const AnsiString& Reply, std::uint8_t Command, std::size_t Length);
bool KhWriteReplyOk(const AnsiString& Reply, std::uint8_t Command);
bool PfReadReplyOk(const AnsiString& Reply, char Operation, char Item, std::size_t Length);
bool PfWriteReplyOk(const AnsiString& Reply, char Operation, char Item);
bool VaviReplyOk(const AnsiString& Reply, const AnsiString& Request, const AnsiString& Address);

// The exchanges on an open port. Reads fill their outputs only when the reply passed its checks.
class TToolLink {
public:
    explicit TToolLink(TCustomSerialPort& Comm) : FComm(Comm) {}

    // Reads and drops bytes until a read brings none, or for about two seconds at most while a device keeps
    // sending; the window's events are handled meanwhile.
    void DrainMainPort();

    bool KhReadSerial(AnsiString& Serial);
    bool KhWriteSerial(const AnsiString& Serial);
    // Date as DDMMYY.
    bool KhReadDate(AnsiString& Date);
    bool KhWriteDate(const AnsiString& Date);

    bool PfReadSerial(AnsiString& Serial);
    bool PfWriteSerial(const AnsiString& Serial);
    bool PfReadDate(AnsiString& Date);
    bool PfWriteDate(const AnsiString& Date);
    bool PfReadLines(std::array<AnsiString, 5>& Lines);
    bool PfWriteLines(const std::array<AnsiString, 5>& Lines);
    bool PfReadExaminer(AnsiString& Line);
    bool PfWriteExaminer(const AnsiString& Line);

    // Purges, writes, waits a second and checks the echo; nothing is sent for an address that is not one to
    // three digits.
    bool WriteVaviAddress(const AnsiString& Prefix, const AnsiString& Address);

private:
    // One read under the port's time-outs, handling the window's events until it has ended.
    std::int32_t ReadHandlingEvents(char* Buffer, std::int32_t Count);
    // Drains, writes the request, waits WaitMs, reads Length bytes; empty when the request is.
    AnsiString Exchange(const AnsiString& Request, std::size_t Length, std::uint32_t WaitMs = 0);
    bool KhRead(std::uint8_t Command, std::size_t Length, AnsiString& Data);
    bool PfRead(char Item, std::size_t Length, std::uint32_t WaitMs, AnsiString& Data, std::size_t Width);
    bool PfWrite(char Item, const AnsiString& Data, std::uint32_t WaitMs);

    TCustomSerialPort& FComm;
};

} // namespace ToolFrames
