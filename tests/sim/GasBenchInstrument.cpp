/*
 * Takes a gas bench through its start-up and then serves its commands. Kernels arrive at
 * KernelStarted, where an optional probe kernel sends the bench back into the loader for the next
 * one; RecordsEnded then switches to the firmware phase at 9600 baud. There FirmwareByte cuts out
 * frames for BenchFrame, until an accepted prepare makes it store bytes raw in FExtra and Tick
 * ends that on a quiet line.
 */
#include "sim/GasBenchInstrument.h"

#include "sim/FrameBytes.h"

namespace kvsim {

namespace {

// The kernel talks once the program has listened at its rate this long.
constexpr int AnnounceAfterMs = 30;
// The bench takes the raw section until the line has been quiet this long.
constexpr int RawQuietMs = 1500;
constexpr std::size_t MaxBody = 12;

} // namespace

GasBenchInstrument::GasBenchInstrument(GasBenchOptions options) : FOptions(std::move(options)) {
    ListensAtItsRate = true;
    // The probe runs before the program sets the bench's framing.
    DeviceStopBits = FOptions.ProbeAnswer.empty() ? 2 : 0;
    EnterLoader();
}

Bytes GasBenchInstrument::ProbeKernel() const {
    std::lock_guard lock(FMutex);
    return FProbeKernel;
}

Bytes GasBenchInstrument::Extra() const {
    std::lock_guard lock(FMutex);
    return FExtra;
}

void GasBenchInstrument::KernelStarted(int) {
    // FProbed lets this branch run only once, so the next kernel takes the path below. The probe
    // kernel is saved before EnterLoader starts the loader over.
    if (!FOptions.ProbeAnswer.empty() && !FProbed) {
        FProbed = true;
        FProbeKernel = FLoader.Body();
        Answer("\xAA");
        Schedule(FOptions.ProbeAnswer, RecordRate, AnnounceAfterMs);
        DeviceStopBits = 2;
        EnterLoader();
        return;
    }
    BootDevice::KernelStarted(0);
    if (FOptions.KernelAnswer)
        Schedule(std::string(1, FOptions.KernelAnswer), RecordRate, AnnounceAfterMs);
}

void GasBenchInstrument::RecordsEnded() {
    FPhase = Phase::Firmware;
    DeviceRate = 9600;
}

// The wait for the section's first byte has no limit, since FExtraSeen must be set before quiet
// counts. Afterwards bytes are read as frames again, and kind B answers ID with its name.
void GasBenchInstrument::Tick() {
    // The line going quiet after the section ends it.
    if (FPrepared && FExtraSeen && QuietMs() >= RawQuietMs) {
        FPrepared = false;
        FExtraTaken = true;
    }
}

void GasBenchInstrument::FirmwareByte(std::uint8_t byte) {
    if (FPrepared) {
        // The section follows the accepted "prepare".
        FExtra.push_back(byte);
        FExtraSeen = true;
        return;
    }
    if (!FInFrame) {
        FInFrame = byte == 0x02;
        return;
    }
    if (byte != 0x03 && FBody.size() < MaxBody) {
        FBody += char(byte);
        return;
    }
    std::string body;
    body.swap(FBody);
    FInFrame = false;
    if (byte != 0x03) {
        Error("bench frame");
        return;
    }
    BenchFrame(body);
}

void GasBenchInstrument::BenchFrame(const std::string& body) {
    // A body is 1, two command letters, perhaps 0x17 and a parameter, then the sum of all that as
    // two hexadecimal digits: ID alone is 1IDBE, as 0x31 + 0x49 + 0x44 is 0xBE.
    if (body.size() < 5 || body[0] != '1' ||
        body.compare(body.size() - 2, 2, HexByte(ByteSum(body, 0, body.size() - 2))) != 0) {
        Error("bench frame");
        return;
    }
    const std::string command = body.substr(1, 2);
    const std::string parameter = body.size() == 7 && body[3] == 0x17 ? body.substr(4, 1) : "";
    // The literal is split because the hexadecimal escape would otherwise take the 1 as a further
    // digit.
    const std::string accepted = "\x06"
                                 "1" +
                                 command + "\x03";
    const std::string refusal = "\x15"
                                "1" +
                                command + "\x03";
    if (command == "ID") {
        if (FOptions.Kind == 'A')
            Answer("\x06"
                   "1ID Velgotunt 270\x03");
        else if (FOptions.Kind == 'B')
            Answer(FExtraTaken ? "\x06"
                                 "1ID Velgowirga\x03"
                               : accepted);
    } else if (command == "SM" && (parameter == "\x81" || parameter == "\x80")) {
        // FStarts moves on only when the first test holds, so starts with 0x80 are neither counted
        // nor refused by RefusedStarts.
        const bool refused = parameter == "\x81" && FOptions.RefusedStarts.count(FStarts++);
        if (parameter == "\x81")
            HoldAnswers(FOptions.StartLateMs);
        Answer(refused ? refusal : accepted, refusal);
    } else if (command == "SP" && parameter == "F") {
        const bool refused = FOptions.RefusedPrepares.count(FPrepares++);
        HoldAnswers(FOptions.PrepareLateMs);
        const auto noisy = [this](const std::string& answer) {
            return FOptions.PrepareNoiseBefore + answer + FOptions.PrepareNoiseAfter;
        };
        // Raw bytes are expected only when neither the options nor Answer refused the prepare.
        FPrepared =
            Answer(noisy(refused ? refusal : accepted), noisy(refusal)) != Outcome::Refused && !refused;
    } else {
        Error("bench command " + command);
    }
}

} // namespace kvsim
