/*
 * Cuts the incoming byte stream into frames, checks them and answers from a ServiceData record
 * that a test can preset and read back. Receive collects bytes up to an EOT; the first Answer logs
 * the frame and compares its checksum; the second picks the field by family, address and code,
 * reads or stores it, then applies the injected faults. Both work on the record that FState.Use
 * hands them, while unfinished input waits in FPending between calls.
 */
#include "sim/ServiceDataInstrument.h"

#include "sim/FrameBytes.h"

namespace kvsim {

namespace {

constexpr char ENQ = 0x05, STX = 0x02, ETX = 0x03, EOT = 0x04, ACK = 0x06, NAK = 0x15;

} // namespace

ServiceDataInstrument::ServiceDataInstrument(ServiceFamily family, std::string address)
    : FFamily(family), FAddress(std::move(address)) {}

ServiceData ServiceDataInstrument::Data() const {
    return FState.Copy();
}

void ServiceDataInstrument::Preset(const ServiceData& data) {
    FState.Assign(data);
}

std::string ServiceDataInstrument::Frame(char lead, const std::string& address, const std::string& code,
                                         const std::string& data) {
    // The checksum covers the lead byte up to and including ETX: ACK "20" STX "254" ETX adds up to
    // 108 hex and is sent as "08".
    const std::string head = std::string(1, lead) + address + STX + code + data + ETX;
    return head + HexByte(ByteSum(head)) + EOT;
}

std::string ServiceDataInstrument::Receive(const std::string& bytes) {
    FPending += bytes;
    std::string replies;
    std::size_t end;
    while ((end = FPending.find(EOT)) != std::string::npos) {
        const std::string frame = FPending.substr(0, end + 1);
        // Erased before the checks, so a malformed stretch is dropped without an answer; bytes
        // after the EOT stay for the next turn or call.
        FPending.erase(0, end + 1);
        // ENQ, address (2), STX, body, ETX, checksum (2), EOT
        if (frame.size() < 9 || frame[0] != ENQ || frame[3] != STX || frame[frame.size() - 4] != ETX)
            continue;
        const std::string address = frame.substr(1, 2);
        const std::string body = frame.substr(4, frame.size() - 8);
        replies += FState.Use([&](ServiceData& d) { return Answer(frame, address, body, d); });
    }
    return replies;
}

std::string ServiceDataInstrument::Answer(const std::string& frame, const std::string& address,
                                          const std::string& body, ServiceData& d) {
    // Logged before the checksum test, so Frames also holds requests that get a NAK, while
    // Requests holds those that passed.
    d.Frames.push_back(frame);
    if (HexByte(ByteSum(frame.substr(0, frame.size() - 3))) != frame.substr(frame.size() - 3, 2))
        return Frame(NAK, address, body.substr(0, 3), "");
    d.Requests.push_back(body);
    return Answer(address, body, d);
}

std::string ServiceDataInstrument::Answer(const std::string& address, const std::string& body,
                                          ServiceData& d) {
    const std::string code = body.substr(0, 3);
    const std::string data = body.substr(3);
    bool mine = false;
    std::string reply;
    switch (FFamily) {
    case ServiceFamily::Vuxlema: {
        mine = address == FAddress;
        // The first data character is a row digit or is skipped: body "0042" gives code "004" and
        // row 2. The test for empty data keeps substr and data[0] within the string.
        const std::string value = data.substr(data.empty() ? 0 : 1);
        const int row = data.empty() ? 0 : data[0] - '0';
        if (code == "000")
            reply = d.Serial;
        else if (code == "001")
            d.Serial = value;
        else if (code == "004" && row >= 0 && row <= 5)
            reply = FixedField(d.Rows[std::size_t(row)], 24);
        else if (code == "005" && row >= 0 && row <= 5)
            d.Rows[std::size_t(row)] = value;
        else if (code == "020")
            reply = d.Expiry;
        else if (code == "021")
            d.Expiry = value;
        else
            mine = false;
        break;
    }
    case ServiceFamily::Zaq: {
        const int row = data.empty() ? 0 : data[0] - '0';
        if (address == "20" && code == "254") {
            mine = true;
            reply = d.Serial;
        } else if (address == "20" && code == "255") {
            mine = true;
            d.Serial = data;
        } else if (address == "90" && code == "900" && row >= 1 && row <= 5) {
            mine = true;
            reply = FixedField(d.Rows[std::size_t(row)], 24);
        } else if (address == "90" && code == "901" && row >= 1 && row <= 5) {
            mine = true;
            d.Rows[std::size_t(row)] = data.substr(1);
        } else if (address == "90" && code == "902") {
            // The examiner has codes of its own here, so the data carries no row digit and is
            // stored whole.
            mine = true;
            reply = FixedField(d.Rows[0], 24);
        } else if (address == "90" && code == "903") {
            mine = true;
            d.Rows[0] = data;
        }
        break;
    }
    case ServiceFamily::Kxw:
        if (address == "10" && code == "152") {
            mine = true;
            reply = d.Serial;
        } else if (address == "10" && code == "153") {
            mine = true;
            d.Serial = data;
        }
        break;
    }
    // A RepliesLeft of -1 passes both tests and is not counted down. A value stored above stays
    // stored even if its reply is withheld or faulty.
    if (!mine || d.RepliesLeft == 0)
        return "";
    if (d.RepliesLeft > 0)
        --d.RepliesLeft;
    // A reply takes at most one fault, in this order: with one refusal and one busy set, the first
    // request gets a NAK and the second 0x7F.
    if (d.RefusedReplies > 0) {
        --d.RefusedReplies;
        return Frame(NAK, address, code, "");
    }
    if (d.BusyReplies > 0) {
        --d.BusyReplies;
        return Frame(ACK, address, code, "\x7F");
    }
    if (d.StrangerReplies > 0) {
        --d.StrangerReplies;
        return Frame(ACK, address == "21" ? "22" : "21", code, reply);
    }
    std::string frame = Frame(ACK, address, code, reply);
    if (d.BadChecksumReplies > 0) {
        --d.BadChecksumReplies;
        // Flips the low bit of the last checksum digit, so "07" goes out as "06" with the framing
        // intact.
        frame[frame.size() - 2] ^= 0x01;
    }
    return frame;
}

} // namespace kvsim
