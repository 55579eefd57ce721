/*
 * Acts as a Bluetooth module driven by AT commands until it is linked, and as a plain pipe to the
 * remote peer while it is. Receive collects bytes up to each carriage return and passes the line
 * to Command, which records it, watches for the escape and drops what comes outside command mode.
 * Answer then changes the setup and forms the reply. The usual order is the escape three times,
 * the settings, then ATZ, which leaves command mode and may link. The setup sits in FState, which
 * tests read and preset.
 */
#include "sim/EzurioModule.h"

#include <cstdio>

namespace kvsim {

namespace {

const std::string Escape = "!<PVRU>!";
const std::string Ok = "\r\nOK\r\n";

std::string Value(const std::string& text) {
    return "\r\n" + text + "\r\n" + Ok;
}

// Undoes AtQuote: "a""b" in quotes becomes a"b. Text without an opening quote gives an empty
// string, and whatever follows the closing quote is ignored.
std::string Unquote(const std::string& text) {
    std::string plain;
    if (text.empty() || text[0] != '"')
        return plain;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '"')
            plain += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '"')
            plain += '"', ++i;
        else
            break;
    }
    return plain;
}

std::string HexAddress(const ModuleAddress& address) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The answer to a command the module was told to refuse, or nothing.
std::string Refusal(const std::string& command, const EzurioSetup& s) {
    if (s.FailPrefix.empty() || !StartsWith(command, s.FailPrefix))
        return "";
    return "\r\nERROR " + s.ErrorNumber + "\r\n";
}

} // namespace

std::string AtQuote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

EzurioSetup EzurioModule::Setup() const {
    return FState.Copy();
}

// Replaces the whole setup, including the radio, the counters and the recorded commands; a
// half-received line and the escape count stay.
void EzurioModule::Preset(const EzurioSetup& setup) {
    FState.Assign(setup);
}

void EzurioModule::EndLink() {
    FState.Use([](EzurioSetup& s) { s.Radio.Disconnect(); });
}

std::string EzurioModule::Receive(const std::string& bytes) {
    // The peer is fetched first and called after Use has returned. Linked bytes go on untouched,
    // so the escape is not looked for while a link is up.
    if (auto peer = FState.Use([](EzurioSetup& s) { return s.Radio.Linked; }))
        return peer->Receive(bytes);
    FPending += bytes;
    std::string replies;
    std::size_t end;
    // One delivery may hold several commands or part of one: "ATI3\rAT" answers ATI3 and keeps
    // "AT" for the next call.
    while ((end = FPending.find('\r')) != std::string::npos) {
        const std::string command = FPending.substr(0, end);
        FPending.erase(0, end + 1);
        replies += FState.Use([&](EzurioSetup& s) { return Command(command, s); });
    }
    return replies;
}

std::string EzurioModule::Command(const std::string& command, EzurioSetup& s) {
    // Recorded before any check, so ignored and refused lines appear in Commands too.
    s.Commands.push_back(command);
    // The escape answers once, after its third repetition; the module does not echo it.
    if (command.find(Escape) != std::string::npos) {
        if (++FEscapes < 3)
            return "";
        FEscapes = 0;
        s.CommandMode = true;
        const std::string refusal = Refusal(Escape, s);
        return refusal.empty() ? Ok : refusal;
    }
    FEscapes = 0;
    // Dropping the link ("^^^" and ATH) is heard as a command of its own.
    if (!s.CommandMode && !StartsWith(command, "^"))
        return "";
    return (s.Echo ? command + "\r" : "") + Answer(command, s);
}

std::string EzurioModule::Answer(const std::string& c, EzurioSetup& s) {
    // Comes first, so a refused command changes nothing. The prefix "AT+BTR" refuses the query
    // "AT+BTR?" as well as the setting.
    if (const std::string refusal = Refusal(c, s); !refusal.empty())
        return refusal;
    if (c == "ATE0" || c == "ATE1") {
        s.Echo = c == "ATE1";
        return Ok;
    }
    if (c == "ATI3")
        return Value(s.Version);
    if (c == "ATI4")
        return Value(s.Address);
    if (StartsWith(c, "ATS") && c.back() == '?') {
        // atoi stops at the first character that is no digit, so "ATS520?" gives 520, as does
        // "ATS520=" below.
        const int number = std::atoi(c.c_str() + 3);
        const auto found = s.Registers.find(number);
        return found == s.Registers.end() ? "\r\nERROR 01\r\n" : Value(found->second);
    }
    if (StartsWith(c, "ATS") && c.find('=') != std::string::npos) {
        const int number = std::atoi(c.c_str() + 3);
        s.Registers[number] = c.substr(c.find('=') + 1);
        // The UART rate takes effect as the rate the module reports.
        if (number == 521)
            s.Registers[520] = s.Registers[521];
        return Ok;
    }
    // Must precede the prefix test below, which would otherwise store "?" as the remote address.
    if (c == "AT+BTR?")
        return Value(s.Remote);
    if (StartsWith(c, "AT+BTR")) {
        s.Remote = c.substr(6);
        return Ok;
    }
    if (c == "AT+BTN?")
        return Value(AtQuote(s.Name));
    if (StartsWith(c, "AT+BTN=")) {
        s.Name = Unquote(c.substr(7));
        return Ok;
    }
    if (StartsWith(c, "AT+BTF=")) {
        s.FriendlyName = Unquote(c.substr(7));
        return Ok;
    }
    if (c == "AT+BTS?")
        return Value(AtQuote(s.Service));
    if (StartsWith(c, "AT+BTS=")) {
        s.Service = Unquote(c.substr(7));
        return Ok;
    }
    if (StartsWith(c, "AT+BTK=")) {
        s.Pin = Unquote(c.substr(7));
        return Ok;
    }
    if (c == "AT&F") {
        // Only the registers return to their defaults; names, PIN and remote address stay.
        s.Registers = EzurioSetup().Registers;
        return Ok;
    }
    if (c == "AT&W") {
        ++s.Stores;
        return Ok;
    }
    if (c == "ATZ") {
        ++s.Resets;
        s.CommandMode = false;
        // Links only when register 512 is "1" and the stored address equals a peer's as text, that
        // is, twelve upper-case hexadecimal digits. The answer is OK whether or not a peer
        // matched.
        for (const RadioPeer& peer : s.Radio.Peers)
            if (s.Registers[512] == "1" && HexAddress(peer.Address) == s.Remote)
                s.Radio.Connect(peer.Address);
        return Ok;
    }
    if (c == "AT+BTIN") {
        // Lists modules from InRange, not from the radio's peers, so a module can be found and
        // still not be linkable.
        std::string lines;
        for (const RemoteModule& module : s.InRange)
            lines += "\r\n" + HexAddress(module.Address) + ",001F00," + AtQuote(module.Name) + "\r\n";
        return lines + Ok;
    }
    if (c == "ATH" || StartsWith(c, "^"))
        return "";
    return "\r\nERROR 05\r\n";
}

} // namespace kvsim
