/*
 * Simulates a device that, once its records have ended, answers framed bench commands at 9600 baud
 * and can take one extra raw section. Heard sends bytes to the base class, whose bytes reach
 * FirmwareByte and then BenchFrame, or to ExtraByte while FPrepared is set. A program must prepare
 * the bench, send the section, leave the line quiet, then report the end; ImageRight checks the
 * outcome.
 */
#include "simtime/GasBenchDevice.h"

#include <cstdio>
#include <numeric>

namespace kvsimtime {

namespace {

constexpr std::uint32_t BenchRate = 9600;
constexpr std::int64_t BenchAnswerUs = 5'000;
// The bench ends the extra section once the line has been quiet this long.
constexpr std::int64_t ExtraQuietUs = 1'500'000;
constexpr std::size_t MaxBody = 12;

std::string Sum(const std::string& text) {
    // Each char is added as an unsigned byte, so 0x81 adds 129 and not a negative number. For
    // "1ID", 0x31 + 0x49 + 0x44 = 0xBE gives "BE".
    const unsigned sum = std::accumulate(text.begin(), text.end(), 0u,
                                         [](unsigned total, char c) { return total + std::uint8_t(c); });
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    return digits;
}

} // namespace

GasBenchDevice::GasBenchDevice(RecordKernelConfig config, std::vector<std::uint8_t> records,
                               std::vector<std::uint8_t> extra, FaultSet faults, BenchKind kind)
    : RecordKernelDevice(std::move(config), std::move(records), std::move(faults)),
      FExpectedExtra(std::move(extra)), FKind(kind) {}

bool GasBenchDevice::ImageRight() const {
    if (!RecordsRight())
        return false;
    return FExpectedExtra.empty() || (FExtraTaken && FExtra == FExpectedExtra && FToldEnd);
}

void GasBenchDevice::RecordsEnded() {
    FInBench = true;
    Enter(Phase::Firmware, BenchRate);
}

void GasBenchDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    // The bench firmware starts once the kernel has ended, and hears the program at its rate.
    if (Ended() && !FInBench && rate == BenchRate)
        HandOver();
    // A prepared bench takes the raw bytes of the section, at any rate, as it hears them.
    if (!FPrepared)
        return RecordKernelDevice::Heard(bytes, rate);
    // A byte sent at another rate is still stored, but as 0xF0, so the section keeps its length
    // and loses its content.
    for (const char byte : bytes)
        ExtraByte(rate == BenchRate ? byte : char(0xF0));
}

void GasBenchDevice::ExtraByte(char byte) {
    FExtra.push_back(std::uint8_t(byte));
    const std::int64_t heardUs = FLastExtraUs = Time().NowUs();
    // Each byte sets its own check, and only the last byte's check finds its time unchanged. With
    // bytes at 0 and 1,000,000 us, the check at 1,500,000 does nothing and the one at 2,500,000
    // ends the section.
    Time().At(heardUs + ExtraQuietUs, [this, heardUs] {
        if (FPrepared && FLastExtraUs == heardUs) {
            FPrepared = false;
            FExtraTaken = true;
        }
    });
}

void GasBenchDevice::FirmwareByte(char byte) {
    if (!FInBench)
        return RecordKernelDevice::FirmwareByte(byte);
    if (!FInFrame) {
        FInFrame = byte == 0x02;
        return;
    }
    // A thirteenth byte other than 0x03 drops the whole frame, and the bench waits for the next
    // 0x02.
    if (byte != 0x03 && FBody.size() < MaxBody) {
        FBody += byte;
        return;
    }
    std::string body;
    body.swap(FBody);
    FInFrame = false;
    if (byte == 0x03)
        BenchFrame(body);
}

void GasBenchDevice::BenchFrame(const std::string& body) {
    // The address "1", the command, 0x17 and a parameter for some, the sum in two hex digits.
    if (body.size() < 5 || body[0] != '1' ||
        body.substr(body.size() - 2) != Sum(body.substr(0, body.size() - 2)))
        return;
    const std::string command = body.substr(1, 2);
    Stage = command == "SP" ? FrameStage::BenchPrepare : FrameStage::BenchExchange;
    const FrameFate fate = NextFrame();
    if (fate.LostOnWay)
        return;
    const std::string parameter = body.size() == 7 && body[3] == 0x17 ? body.substr(4, 1) : "";
    const auto answer = [&](const std::string& text) {
        Answer((fate.Refused ? "\x15" : "\x06") + text + "\x03", BenchAnswerUs, fate, "\x06" + text + "\x03");
    };
    if (command == "ID") {
        answer(FKind == BenchKind::A ? "1ID Velgotunt" : FExtraTaken ? "1ID Velgowirga" : "1ID");
    } else if (command == "SM" && (parameter == "\x81" || parameter == "\x80")) {
        answer("1SM");
        // The end counts only after the section was taken; an earlier 0x80 is answered but leaves
        // FToldEnd as it was.
        FToldEnd |= !fate.Refused && parameter == "\x80" && FExtraTaken;
    } else if (command == "SP" && parameter == "F") {
        answer("1SP");
        // A section already taken is not opened again, so later bytes cannot be appended to
        // FExtra.
        FPrepared = !fate.Refused && !FExtraTaken;
    }
}

} // namespace kvsimtime
