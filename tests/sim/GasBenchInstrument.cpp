#include "sim/GasBenchInstrument.h"

#include <chrono>
#include <cstdio>

namespace kvsim {

namespace {

constexpr int IdleMs = 60000;
// The bench takes the raw section until the line has been quiet this long.
constexpr int RawQuietMs = 1500;

} // namespace

GasBenchInstrument::GasBenchInstrument(SimPort& port, GasBenchOptions options)
    : BootDevice(port), FOptions(std::move(options)) {
    Start();
}

GasBenchInstrument::~GasBenchInstrument() {
    Stop();
}

Bytes GasBenchInstrument::ProbeKernel() const {
    std::lock_guard lock(Mutex);
    return FProbeKernel;
}

Bytes GasBenchInstrument::Extra() const {
    std::lock_guard lock(Mutex);
    return FExtra;
}

void GasBenchInstrument::Run() {
    // The kernel talks once the program listens at its rate.
    const auto announce = [this](const std::string& text) {
        DeviceRate = 38400;
        if (!text.empty() && WaitForRate(38400, 5000)) {
            Idle(30);
            Answer(text);
        }
    };
    if (!FOptions.ProbeAnswer.empty()) {
        // The probe runs before the program sets the bench's framing.
        if (!BootDownload(IdleMs))
            return;
        Bytes probe = Kernel();
        {
            std::lock_guard lock(Mutex);
            FProbeKernel = std::move(probe);
        }
        announce(FOptions.ProbeAnswer);
    }
    DeviceStopBits = 2;
    if (!BootDownload(IdleMs))
        return;
    announce(FOptions.KernelAnswer ? std::string(1, FOptions.KernelAnswer) : "");
    if (!Records(32, IdleMs))
        return;
    DeviceRate = 9600;
    BenchFrames();
}

void GasBenchInstrument::BenchFrames() {
    bool prepared = false, extraTaken = false;
    for (;;) {
        if (prepared) {
            // The section follows the accepted "prepare"; the line going quiet after it ends the section.
            const int byte = ReadByte(FExtraSeen ? RawQuietMs : IdleMs);
            if (byte >= 0) {
                std::lock_guard lock(Mutex);
                FExtra.push_back(std::uint8_t(byte));
                FExtraSeen = true;
                continue;
            }
            prepared = false;
            extraTaken = true;
        }
        const int start = ReadByte(IdleMs);
        if (start < 0)
            return;
        if (start != 0x02)
            continue;
        std::string body;
        int byte;
        while ((byte = ReadByte(200)) >= 0 && byte != 0x03 && body.size() < 12)
            body += char(byte);
        char sum[3];
        std::snprintf(sum, sizeof sum, "%02X", body.size() >= 5 ? Sum(body, 0, body.size() - 2) : 0);
        if (byte != 0x03 || body.size() < 5 || body[0] != '1' || body.compare(body.size() - 2, 2, sum) != 0) {
            Violation("bench frame");
            continue;
        }
        const std::string command = body.substr(1, 2);
        const std::string parameter = body.size() == 7 && body[3] == 0x17 ? body.substr(4, 1) : "";
        const std::string accepted = "\x06"
                                     "1" +
                                     command + "\x03";
        if (command == "ID") {
            if (FOptions.Kind == 'A')
                Answer("\x06"
                       "1ID Velgotunt 270\x03");
            else if (FOptions.Kind == 'B')
                Answer(extraTaken ? "\x06"
                                    "1ID Velgowirga\x03"
                                  : accepted);
        } else if (command == "SM" && (parameter == "\x81" || parameter == "\x80")) {
            Answer(accepted, "\x15"
                             "1SM\x03");
        } else if (command == "SP" && parameter == "F") {
            prepared = Answer(accepted, "\x15"
                                        "1SP\x03") != Outcome::Refused;
        } else {
            Violation("bench command " + command);
        }
    }
}

} // namespace kvsim
