/*
 * Builds request frames, checks replies and runs the exchanges over a serial port. The Kh and Pf
 * methods hand a built request to Exchange, which drains old input, sends, waits if asked and
 * reads a fixed number of bytes; a reply check then decides whether the data is taken out.
 * WriteVaviAddress clears the port's buffers instead and reads in one direct call. An empty
 * request marks refused data and stops the exchange before anything is sent. A short reply needs
 * no handling of its own, because the checks compare the exact length.
 */
#include "tools/ToolFrames.h"

#include "ComFunWin/FrameText.h"
#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>

namespace ToolFrames {

namespace {

constexpr char STX = 0x02, ETX = 0x03;
constexpr std::uint8_t KhStart = 0x03;
constexpr std::uint8_t KhReadSerialCmd = 0x02, KhWriteSerialCmd = 0x01, KhReadDateCmd = 0x09,
                       KhWriteDateCmd = 0x08;
// Well above the longest reply VaviReplyOk accepts, which is 14 bytes for a three-digit address.
constexpr std::size_t VaviReplyCapacity = 100;
constexpr std::uint32_t VaviWaitMs = 1000;
constexpr std::uint32_t LinesReadWaitMs = 1000, LinesWriteWaitMs = 3000;
constexpr std::size_t LineWidth = 24;
// A device that keeps sending is drained no longer than this; the request then goes out all the same.
constexpr std::int64_t DrainLimitMs = 2000;
// How often a read in progress is looked at while the window's events are handled.
constexpr std::int64_t ReadPollMs = 5;

} // namespace

AnsiString PutHex(std::uint8_t Byte) {
    static const char Digits[] = "0123456789ABCDEF";
    return {Digits[Byte >> 4], Digits[Byte & 0x0F]};
}

bool CheckHex(std::uint8_t Byte, char High, char Low) {
    return PutHex(Byte) == AnsiString{High, Low};
}

// The total wraps at 256: 0xFF and 0x02 give 0x01. A To past the end stops at the last byte.
std::uint8_t Sum(const AnsiString& Bytes, std::size_t From, std::size_t To) {
    std::uint8_t Total = 0;
    for (std::size_t i = From; i < To && i < Bytes.size(); ++i)
        Total = std::uint8_t(Total + static_cast<std::uint8_t>(Bytes[i]));
    return Total;
}

// The sum covers the first Count bytes but the digits go after the whole text, so they stand where
// CheckHexSum looks for them only when Count is the length of the text.
AnsiString AppendHexSum(const AnsiString& Text, std::size_t Count) {
    return Text + PutHex(Sum(Text, 0, Count));
}

int CheckHexSum(const AnsiString& Text, std::size_t Count) {
    if (Text.size() < Count + 2)
        return 1;
    return CheckHex(Sum(Text, 0, Count), Text[Count], Text[Count + 1]) ? 0 : 1;
}

AnsiString ShownText(const AnsiString& Bytes) {
    AnsiString Text = Bytes;
    for (char& c : Text) {
        const auto Byte = static_cast<unsigned char>(c);
        if (Byte < 0x20 || Byte > 0x7E)
            c = ' ';
    }
    return Text;
}

AnsiString Field(const AnsiString& Text, std::size_t Width) {
    AnsiString Result = Text.substr(0, Width);
    Result.resize(Width, ' ');
    return Result;
}

AnsiString LineText(const AnsiString& Text) {
    AnsiString Line = Field(Text, LineWidth);
    for (char& c : Line) {
        const auto Byte = static_cast<unsigned char>(c);
        if (Byte == 0x7F)
            c = '~';
        else if (Byte < 0x20 || Byte >= 0x80)
            c = ' ';
    }
    return Line;
}

AnsiString KhRequest(std::uint8_t Command, const AnsiString& Data) {
    if (!IsPlainText(Data))
        return {};
    // The sum covers command and data, not the start byte. Command 0x08 with "010203" adds up to
    // 0x12E, so the frame ends in 0x2E.
    const AnsiString Body = AnsiString(1, char(Command)) + Data;
    return AnsiString(1, char(KhStart)) + Body + char(Sum(Body, 0, Body.size()));
}

AnsiString PfRequest(char Operation, char Item, const AnsiString& Data) {
    if (!IsPlainText(Data))
        return {};
    // Only the data is summed, while KhRequest includes its command: "12" gives 0x31 + 0x32 =
    // 0x63, sent as the digits 63.
    return AnsiString{STX, Operation, Item} + Data + PutHex(Sum(Data, 0, Data.size())) + ETX;
}

AnsiString VaviRequest(const AnsiString& Prefix, const AnsiString& Address) {
    if (Address.empty() || Address.size() > 3 ||
        !std::all_of(Address.begin(), Address.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    // "AD" is a literal of its own because a hexadecimal escape takes in every hex digit that
    // follows, and would swallow the A and the D.
    const AnsiString Head = AnsiString(1, STX) + Prefix + "\x17\x17" + "AD" + "\x17" + Address;
    // The insert puts Head in front of the two digits. The sum starts at index 1 and so leaves out
    // STX.
    return PutHex(Sum(Head, 1, Head.size())).insert(0, Head) + ETX;
}

// The sum runs from the command to the byte before the last, which holds it. The length tests
// stand first to keep the indexes in range.
bool KhReadReplyOk(const AnsiString& Reply, std::uint8_t Command, std::size_t Length) {
    return Reply.size() == Length && Length >= 3 && static_cast<std::uint8_t>(Reply[1]) == Command &&
           Sum(Reply, 1, Length - 1) == static_cast<std::uint8_t>(Reply[Length - 1]);
}

bool KhWriteReplyOk(const AnsiString& Reply, std::uint8_t Command) {
    return Reply.size() == 3 && static_cast<std::uint8_t>(Reply[1]) == Command;
}

bool PfReadReplyOk(const AnsiString& Reply, char Operation, char Item, std::size_t Length) {
    return Reply.size() == Length && Length >= 6 && Reply[1] == Operation && Reply[2] == Item &&
           CheckHex(Sum(Reply, 3, Length - 3), Reply[Length - 3], Reply[Length - 2]);
}

bool PfWriteReplyOk(const AnsiString& Reply, char Operation, char Item) {
    return Reply.size() == 6 && Reply[1] == Operation && Reply[2] == Item;
}

bool VaviReplyOk(const AnsiString& Reply, const AnsiString& Request, const AnsiString& Address) {
    // The text ends at the first zero byte, or with the reply if there is none.
    const AnsiString Text = Reply.substr(0, Reply.find('\0'));
    const std::size_t n = Address.size();
    if (Text.size() != n + 11 || Request.size() < 5)
        return false;
    // For address 12 the reply has 13 bytes: the sum covers indexes 1 to 9, its digits stand at 10
    // and 11, and ETX at 12. Indexes 1 to 4 must repeat the request and 5 to 6 the address; the
    // three bytes after that count only in the sum.
    return CheckHexSum(Text.substr(1), 7 + n) == 0 && Text[0] == STX &&
           Text.compare(1, 4, Request, 1, 4) == 0 && Text.compare(5, n, Address) == 0 && Text[10 + n] == ETX;
}

// At least one read is made. Input left over from earlier would otherwise shift the next reply,
// whose bytes are checked by position.
void TToolLink::DrainMainPort() {
    const std::int64_t GiveUpAt = ClockMilliseconds() + DrainLimitMs;
    char Byte;
    while (ReadHandlingEvents(&Byte, 1) > 0 && ClockMilliseconds() < GiveUpAt) {
    }
}

// Buffer must stay valid until the wait is over, since the port fills it while window events run.
// Async is released on the error path as well.
std::int32_t TToolLink::ReadHandlingEvents(char* Buffer, std::int32_t Count) {
    PAsync Async = nullptr;
    InitAsync(Async);
    try {
        FComm.ReadAsync(Buffer, Count, Async);
        // The read ends by the port's time-outs; the window stays alive meanwhile. A failed read has ended
        // too: the wait below raises its error.
        const auto Ended = [&] {
            try {
                return FComm.IsAsyncCompleted(Async);
            } catch (const ESerialPort&) {
                return true;
            }
        };
        while (!Ended())
            WaitForMessages(ReadPollMs);
        const std::int32_t Done = FComm.WaitForAsync(Async);
        DoneAsync(Async);
        return Done;
    } catch (...) {
        DoneAsync(Async);
        throw;
    }
}

AnsiString TToolLink::Exchange(const AnsiString& Request, std::size_t Length, std::uint32_t WaitMs) {
    if (Request.empty())
        return {};
    DrainMainPort();
    FComm.Write(Request.data(), static_cast<std::int32_t>(Request.size()));
    if (WaitMs > 0)
        WaitMilliseconds(WaitMs);
    AnsiString Reply(Length, '\0');
    const std::int32_t Count = ReadHandlingEvents(Reply.data(), static_cast<std::int32_t>(Length));
    // Cuts the buffer to what came in; after a time-out it is shorter than Length and the reply
    // checks refuse it.
    Reply.resize(std::size_t(std::max(Count, 0)));
    return Reply;
}

// Start, command and sum take 3 bytes, so Length 15 yields 12 characters and Length 9 yields 6.
bool TToolLink::KhRead(std::uint8_t Command, std::size_t Length, AnsiString& Data) {
    const AnsiString Reply = Exchange(KhRequest(Command, ""), Length);
    if (!KhReadReplyOk(Reply, Command, Length))
        return false;
    Data = ShownText(Reply.substr(2, Length - 3));
    return true;
}

bool TToolLink::KhReadSerial(AnsiString& Serial) {
    return KhRead(KhReadSerialCmd, 15, Serial);
}

// Field brings the serial to 12 characters, the width KhReadSerial takes out of its reply.
bool TToolLink::KhWriteSerial(const AnsiString& Serial) {
    return KhWriteReplyOk(Exchange(KhRequest(KhWriteSerialCmd, Field(Serial, 12)), 3), KhWriteSerialCmd);
}

bool TToolLink::KhReadDate(AnsiString& Date) {
    return KhRead(KhReadDateCmd, 9, Date);
}

bool TToolLink::KhWriteDate(const AnsiString& Date) {
    return KhWriteReplyOk(Exchange(KhRequest(KhWriteDateCmd, Field(Date, 6)), 3), KhWriteDateCmd);
}

// Six bytes of a reply are frame: three in front, two checksum digits and the end byte. Width must
// therefore be Length - 6, as the callers pass it: 18 and 12, 16 and 10, 126 and 120, 30 and 24.
bool TToolLink::PfRead(char Item, std::size_t Length, std::uint32_t WaitMs, AnsiString& Data,
                       std::size_t Width) {
    const AnsiString Reply = Exchange(PfRequest('R', Item, ""), Length, WaitMs);
    if (!PfReadReplyOk(Reply, 'R', Item, Length))
        return false;
    Data = ShownText(Reply.substr(3, Width));
    return true;
}

bool TToolLink::PfWrite(char Item, const AnsiString& Data, std::uint32_t WaitMs) {
    return PfWriteReplyOk(Exchange(PfRequest('W', Item, Data), 6, WaitMs), 'W', Item);
}

bool TToolLink::PfReadSerial(AnsiString& Serial) {
    return PfRead('S', 18, 0, Serial, 12);
}

bool TToolLink::PfWriteSerial(const AnsiString& Serial) {
    return PfWrite('S', Field(Serial, 12), 0);
}

bool TToolLink::PfReadDate(AnsiString& Date) {
    return PfRead('D', 16, 0, Date, 10);
}

bool TToolLink::PfWriteDate(const AnsiString& Date) {
    return PfWrite('D', Field(Date, 10), 0);
}

bool TToolLink::PfReadLines(std::array<AnsiString, 5>& Lines) {
    AnsiString Data;
    if (!PfRead('T', 126, LinesReadWaitMs, Data, 5 * LineWidth))
        return false;
    // Data is exactly 120 characters here, so each row is a full 24, padding included; row 2
    // starts at 48.
    for (std::size_t r = 0; r < Lines.size(); ++r)
        Lines[r] = Data.substr(r * LineWidth, LineWidth);
    return true;
}

bool TToolLink::PfWriteLines(const std::array<AnsiString, 5>& Lines) {
    // LineText brings each row to 24 characters, which fixes the block at 120 and lets PfReadLines
    // cut it by position.
    AnsiString Data;
    for (const AnsiString& Line : Lines)
        Data += LineText(Line);
    return PfWrite('T', Data, LinesWriteWaitMs);
}

bool TToolLink::PfReadExaminer(AnsiString& Line) {
    return PfRead('t', 30, LinesReadWaitMs, Line, LineWidth);
}

bool TToolLink::PfWriteExaminer(const AnsiString& Line) {
    return PfWrite('t', LineText(Line), LinesWriteWaitMs);
}

bool TToolLink::WriteVaviAddress(const AnsiString& Prefix, const AnsiString& Address) {
    const AnsiString Request = VaviRequest(Prefix, Address);
    if (Request.empty())
        return false;
    // Old bytes still in the buffer would come ahead of the echo and fail the check.
    FComm.ClearBuffer(true, true);
    FComm.Write(Request.data(), static_cast<std::int32_t>(Request.size()));
    WaitMilliseconds(VaviWaitMs);
    AnsiString Reply(VaviReplyCapacity, '\0');
    const std::int32_t Count = FComm.Read(Reply.data(), static_cast<std::int32_t>(VaviReplyCapacity));
    Reply.resize(std::size_t(std::max(Count, 0)));
    return VaviReplyOk(Reply, Request, Address);
}

} // namespace ToolFrames
