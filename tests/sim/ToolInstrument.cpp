/*
 * Plays three kinds of instrument behind one Receive, which collects the incoming bytes and hands
 * them to the frame parser of the kind chosen at construction. A parser returns an empty string
 * until a whole frame is pending, then removes that frame, counts it and builds the reply from the
 * stored data. One call takes at most one frame; bytes after it wait for the next call. Parsers,
 * Data and Preset reach the stored data through the same guard, so a test can set or copy it while
 * the instrument is served.
 */
#include "sim/ToolInstrument.h"

#include "sim/FrameBytes.h"

namespace kvsim {

namespace {

constexpr char STX = 0x02, ETX = 0x03;

} // namespace

ToolData ToolInstrument::Data() const {
    return FState.Copy();
}

void ToolInstrument::Preset(const ToolData& data) {
    FState.Assign(data);
}

std::string ToolInstrument::Receive(const std::string& bytes) {
    FPending += bytes;
    return FState.Use([this](ToolData& d) {
        switch (FKind) {
        case ToolKind::Kh9400:
            return Kh(d);
        case ToolKind::Pf9700:
            return Pf(d);
        case ToolKind::Vavi:
            return Vavi(d);
        }
        // Written as std::string() because every return of the lambda must have the same type.
        return std::string();
    });
}

// 03, command, data, sum of command and data: 3 bytes for reads, 15 and 9 for the writes.
std::string ToolInstrument::Kh(ToolData& d) {
    if (FPending.size() < 3)
        return "";
    const char command = FPending[1];
    // The length follows from the command: 0x01 brings 12 data bytes and 0x08 brings 6, each with
    // two bytes before and one sum after, giving 15 and 9.
    const std::size_t length = command == 0x01 ? 15 : command == 0x08 ? 9 : 3;
    if (FPending.size() < length)
        return "";
    const std::string request = FPending.substr(0, length);
    FPending.erase(0, length);
    ++d.Requests;
    std::string data;
    switch (command) {
    case 0x01:
        d.Serial = request.substr(2, 12);
        return std::string{0x03, command, 0};
    case 0x08:
        d.Date = request.substr(2, 6);
        return std::string{0x03, command, 0};
    case 0x02:
        data = FixedField(d.Serial, 12);
        break;
    case 0x09:
        data = FixedField(d.Date, 6);
        break;
    default:
        // An unknown command is still removed and counted, but gets no answer.
        return "";
    }
    const std::string body = std::string(1, command) + data;
    // The sum leaves out the leading 03. For the date 311299 the digits add up to 0x139, with
    // command 0x09 to 0x142, and the cast keeps 0x42.
    return std::string(1, 0x03) + body + char(ByteSum(body));
}

// STX, operation, item, data, two digits, ETX.
std::string ToolInstrument::Pf(ToolData& d) {
    const std::size_t end = FPending.find(ETX, 3);
    if (FPending.size() < 6 || FPending[0] != STX || end == std::string::npos)
        return "";
    const std::string request = FPending.substr(0, end + 1);
    FPending.erase(0, end + 1);
    ++d.Requests;
    const char op = request[1], item = request[2];
    // Three bytes before the data and three after it: an 18-byte frame carries a 12-character
    // serial.
    const std::string data = request.substr(3, request.size() - 6);
    if (op == 'W') {
        if (item == 'S')
            d.Serial = data;
        else if (item == 'D')
            d.Date = data;
        else if (item == 't')
            d.Examiner = data;
        else if (item == 'T')
            for (std::size_t r = 0; r < 5; ++r)
                d.Lines[r] = data.substr(r * 24, 24);
        return std::string{STX, op, item, '0', '0', ETX};
    }
    std::string value;
    if (item == 'S')
        value = FixedField(d.Serial, 12);
    else if (item == 'D')
        value = FixedField(d.Date, 10);
    else if (item == 't')
        value = FixedField(d.Examiner, 24);
    else if (item == 'T')
        for (const std::string& line : d.Lines)
            value += FixedField(line, 24);
    // The digits cover the value alone, not operation and item, which is why the write's answer,
    // having no value, carries 00.
    return std::string{STX, op, item} + value + HexByte(ByteSum(value), d.LowerCaseDigits) + ETX;
}

// STX, prefix, 17 17, "AD", 17, address, two digits, ETX; the echo carries the address after the prefix.
std::string ToolInstrument::Vavi(ToolData& d) {
    const std::size_t end = FPending.find(ETX, 1);
    if (end == std::string::npos)
        return "";
    const std::string request = FPending.substr(0, end + 1);
    FPending.erase(0, end + 1);
    ++d.Requests;
    if (request.size() < 12)
        return "";
    // Nine bytes precede the address and three follow it, hence the minimum of 12; a shorter frame
    // is counted but not answered.
    const std::string address = request.substr(9, request.size() - 12);
    d.VaviAddress = address;
    const std::string head = request.substr(0, 5) + address +
                             "\x17"
                             "AD";
    // The checksum starts after STX.
    return head + HexByte(ByteSum(head.substr(1))) + ETX;
}

} // namespace kvsim
