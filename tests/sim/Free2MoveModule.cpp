/*
 * Answers a byte-oriented command protocol from a setup that tests can read and change meanwhile.
 * Receive gathers bytes in FPending, cuts whole commands off its front and lets Answer read or
 * change the setup while the lock of FSetup is held. A command is a code, a length and a payload;
 * Reply puts a status byte before the data. While the radio is linked, Receive passes new bytes
 * straight to the peer, and EndLink brings the commands back.
 */
#include "sim/Free2MoveModule.h"

namespace kvsim {

namespace {

// The length counts the status byte as well as the data, so a bare success for code 19 is 13 01 00
// in hexadecimal.
std::string Reply(std::uint8_t code, const std::string& data = "", std::uint8_t status = 0) {
    std::string frame{char(code), char(data.size() + 1), char(status)};
    return frame + data;
}

std::string Bytes(const ModuleAddress& address) {
    return std::string(address.begin(), address.end());
}

// A short payload leaves the remaining address bytes zero, and bytes beyond the address are
// dropped.
ModuleAddress AddressOf(const std::string& payload) {
    ModuleAddress address{};
    for (std::size_t i = 0; i < address.size() && i < payload.size(); ++i)
        address[i] = std::uint8_t(payload[i]);
    return address;
}

std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

Free2MoveSetup Free2MoveModule::Setup() const {
    return FSetup.Copy();
}

void Free2MoveModule::Preset(const Free2MoveSetup& setup) {
    FSetup.Assign(setup);
}

void Free2MoveModule::EndLink() {
    FSetup.Use([](Free2MoveSetup& s) { s.Radio.Disconnect(); });
}

std::string Free2MoveModule::Receive(const std::string& bytes) {
    // The lambda returns the peer by value, so the setup's lock is already free when the peer is
    // called.
    if (auto peer = FSetup.Use([](Free2MoveSetup& s) { return s.Radio.Linked; }))
        return peer->Receive(bytes);
    FPending += bytes;
    std::string replies;
    while (FPending.size() >= 2) {
        const std::size_t length = std::uint8_t(FPending[1]);
        // An incomplete command stays in FPending for the next call.
        if (FPending.size() < length + 2)
            break;
        const auto code = std::uint8_t(FPending[0]);
        const std::string payload = FPending.substr(2, length);
        FPending.erase(0, length + 2);
        replies += FSetup.Use([&](Free2MoveSetup& s) {
            s.Commands.push_back(code);
            return Answer(code, payload, s);
        });
    }
    return replies;
}

std::string Free2MoveModule::Answer(std::uint8_t code, const std::string& payload, Free2MoveSetup& s) {
    switch (code) {
    case 1:
        ++s.Pings;
        return Reply(code);
    case 18:
        return Reply(code, {char(s.Role)});
    case 19:
        s.Role = payload.empty() ? 0 : std::uint8_t(payload[0]);
        return Reply(code);
    case 20:
        return Reply(code, {char(s.RateCode), 1, 0, 8, 1});
    case 21:
        s.RateCode = payload.empty() ? 0 : std::uint8_t(payload[0]);
        return Reply(code);
    case 64: {
        std::string data(10, '\0');
        data[8] = char(s.VersionMajor);
        data[9] = char(s.VersionMinor);
        return Reply(code, data);
    }
    case 216:
        return Reply(code, s.Extended ? std::string{1, 2, 0} : std::string{0, 0, 0});
    case 217:
        s.Extended = payload.size() == 3 && payload[0] == 1;
        return Reply(code);
    case 22:
        return Reply(code, Bytes(s.Remote));
    case 23:
        s.Remote = AddressOf(payload);
        return Reply(code);
    case 25:
        s.Aux = AddressOf(payload);
        return Reply(code);
    case 28:
        // The closing NUL is sent too, so NK160 gives a length of 7: the status, five characters
        // and the NUL.
        return Reply(code, s.Name + '\0');
    case 29:
        s.Name = UpToNul(payload);
        return Reply(code);
    case 30:
        return Reply(code, s.Service + '\0');
    case 31:
        s.Service = UpToNul(payload);
        return Reply(code);
    case 66:
        return Reply(code, Bytes(s.Local));
    case 80:
        ++s.Exits;
        // Only role 1 opens the radio link; the command is answered either way.
        if (s.Role == 1)
            s.Radio.Connect(s.Remote);
        return Reply(code);
    case 105:
        s.Pin = UpToNul(payload);
        return Reply(code);
    case 96: {
        std::string stream;
        for (const RemoteModule& module : s.InRange) {
            const char status = s.BadInquiryStatus ? char(s.BadInquiryStatus) : 1;
            // The 8 counts the status, six address bytes and the closing NUL, so a three-letter
            // name gives a length of 11. An entry of length 0 ends the list.
            stream += std::string{char(0x60), char(module.Name.size() + 8), status} + Bytes(module.Address) +
                      module.Name + '\0';
        }
        return stream + std::string{char(0x60), 0};
    }
    default: // 62, 67, 68, 100, 103 and whatever else: taken
        return Reply(code);
    }
}

} // namespace kvsim
