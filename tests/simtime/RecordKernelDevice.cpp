#include "simtime/RecordKernelDevice.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

namespace kvsimtime {

namespace {

constexpr char EndRecordText[] = "EOP - Do Sign orVORTSEK aabbccdd";
constexpr std::int64_t EchoUs = 100;
constexpr std::int64_t KernelStartUs = 2'000;
constexpr std::int64_t ProbeNameUs = 50'000;
constexpr std::int64_t TakenUs = 200;
// The kernel names the layout once the program has had time to listen at the record rate.
constexpr std::int64_t LayoutAnswerUs = 30'000;
// After an end record the kernel hands the device on once the line has been quiet this long: longer than the
// program's first wait for the end record's answer.
constexpr std::int64_t HandOverQuietUs = 2'500'000;
// The flash write of a record, by its size.
constexpr std::int64_t WriteUsPerByte = 60;
// The loader's exchanges, as long as the program reads for each one's byte: the sync it sends until echoed,
// the 0x55 that starts the download (as the staged kernel's start), the kernel's length and its body, and the
// started kernel's 0xAA; the probe's name, in which the program looks for a processor's; the layout, which
// the program takes from the first byte that comes, the long one ("I") from none as well.
constexpr ByteExchange SyncExchange{10'000, true, true};
constexpr ByteExchange StartExchange{20'000, true};
constexpr ByteExchange LengthExchange{2'500, true};
constexpr ByteExchange BodyExchange{1'000, true};
constexpr ByteExchange StartedExchange{4'000, true};
constexpr ByteExchange NameExchange{4'500, true};
constexpr ByteExchange LayoutExchange{9'000};
constexpr ByteExchange LongLayoutExchange{9'000, false, false, true};
const std::string ToLoader{'\x02', char(99), '\0', char(99), '\x03'};
const std::string Connect{'\x02', '\x7F', char(16), '\0', '\0', char(0x8F)};
const std::string Connected{'\x02', '\x7F', char(16), '\0', '\0', '\0', '\0'};

} // namespace

RecordKernelDevice::RecordKernelDevice(RecordKernelConfig config, std::vector<std::uint8_t> expected,
                                       FaultSet faults)
    : SimInstrument(faults), FConfig(std::move(config)), FFaults(std::move(faults)),
      FExpected(std::move(expected)), FPhase(FConfig.Staged ? Phase::Firmware : Phase::Sync) {
    Rate = FConfig.BootRate;
    Stage = FrameStage::Record;
}

bool RecordKernelDevice::ImageRight() const {
    return RecordsRight();
}

bool RecordKernelDevice::RecordsRight() const {
    return FEnded && FFlashAtEnd == FExpected;
}

void RecordKernelDevice::Enter(Phase phase, std::uint32_t rate) {
    FPhase = phase;
    Rate = rate;
}

void RecordKernelDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    // At another rate the device hears noise, which none of its phases takes.
    if (rate != Rate)
        return;
    for (const char byte : bytes) {
        switch (FPhase) {
        case Phase::Firmware:
            FirmwareByte(byte);
            break;
        case Phase::Sync:
        case Phase::Length:
        case Phase::Body:
            LoaderByte(byte);
            break;
        case Phase::AwaitStart:
        case Phase::Records:
            RecordByte(byte);
            break;
        }
    }
}

void RecordKernelDevice::FirmwareByte(char byte) {
    FFrame += byte;
    if (FFrame.size() > std::max(ToLoader.size(), Connect.size()))
        FFrame.erase(0, 1);
    const auto ends = [this](const std::string& frame) {
        return FFrame.size() >= frame.size() &&
               FFrame.compare(FFrame.size() - frame.size(), frame.size(), frame) == 0;
    };
    if (ends(ToLoader)) {
        FFrame.clear();
        Enter(Phase::Sync, FConfig.BootRate);
    } else if (FConfig.AnswersConnect && ends(Connect)) {
        FFrame.clear();
        if (const std::optional<FrameFate> fate = CommandHeard())
            Answer(Connected, EchoUs, *fate);
    }
}

void RecordKernelDevice::RecordsEnded() {
    // The staged device runs its firmware again.
    if (FConfig.Staged)
        Enter(Phase::Firmware, FConfig.BootRate);
}

void RecordKernelDevice::LoaderByte(char byte) {
    // Before the sync the loader takes nothing but 0x00 and 0x55.
    if (FPhase == Phase::Sync && byte != '\0' && byte != '\x55')
        return;
    const ByteExchange exchange = FPhase == Phase::Sync     ? (byte == '\0' ? SyncExchange : StartExchange)
                                  : FPhase == Phase::Length ? LengthExchange
                                                            : BodyExchange;
    const std::optional<FrameFate> fate = CommandHeard(exchange);
    if (!fate)
        return;
    switch (FPhase) {
    case Phase::Sync:
        if (byte == '\0') {
            Answer(std::string(1, '\0'), EchoUs, *fate);
            return;
        }
        Answer("\xAA", EchoUs, *fate);
        FKernelSize = 0;
        FLengthBytes = 0;
        FBody.clear();
        FPhase = Phase::Length;
        return;
    case Phase::Length:
        Answer(std::string(1, byte), EchoUs, *fate);
        FKernelSize = FKernelSize << 8 | std::uint8_t(byte);
        if (++FLengthBytes == 2)
            FPhase = Phase::Body;
        return;
    default:
        Answer(std::string(1, byte), EchoUs, *fate);
        FBody += byte;
        if (FBody.size() == FKernelSize)
            KernelStarted();
    }
}

void RecordKernelDevice::KernelStarted() {
    Announce("\xAA", KernelStartUs, StartedExchange);
    if (!FConfig.ProbeKernel.empty() && FBody == FConfig.ProbeKernel) {
        // The probe names the processor at the record rate, then hands back to the loader.
        FPhase = Phase::AwaitStart;
        Time().At(Line().ToProgramFreeUs(), [this] {
            Rate = FConfig.RecordRate;
            Announce(FConfig.ProcessorName, ProbeNameUs, NameExchange);
            Time().At(Line().ToProgramFreeUs(), [this] { Enter(Phase::Sync, FConfig.BootRate); });
        });
        return;
    }
    if (FBody != FConfig.Kernel) {
        FPhase = Phase::AwaitStart; // a kernel it was not given: nothing runs
        return;
    }
    const Phase next = FConfig.Staged ? Phase::AwaitStart : Phase::Records;
    FPhase = Phase::AwaitStart;
    Time().At(Line().ToProgramFreeUs(), [this, next] {
        Enter(next, FConfig.RecordRate);
        StartRecords();
        if (FConfig.LayoutAnswer)
            Announce(std::string(1, FConfig.LayoutAnswer), LayoutAnswerUs,
                     FConfig.LayoutAnswer == 'I' ? LongLayoutExchange : LayoutExchange);
    });
}

void RecordKernelDevice::Reset(bool announce) {
    FFrame.clear();
    FCut.reset();
    if (announce) {
        // The kernel starts over: it says so as on its first start, and takes records from the first.
        Reply("\xAA", KernelStartUs);
        StartRecords();
        return;
    }
    // The processor restarts into what runs at switching on, without a word.
    Enter(FConfig.Staged ? Phase::Firmware : Phase::Sync, FConfig.BootRate);
}

void RecordKernelDevice::StartRecords() {
    FFlash.clear();
    FFrame.clear();
    FCut.reset();
}

void RecordKernelDevice::RecordByte(char byte) {
    FLastRecordByteUs = Time().NowUs();
    WatchStruckFrame(byte);
    if (FFrame.empty()) {
        if (byte == '\x55' && FConfig.Staged) {
            if (const std::optional<FrameFate> fate = CommandHeard(StartExchange)) {
                Answer("\xAA", EchoUs, *fate);
                FPhase = Phase::Records;
                StartRecords();
            }
            return;
        }
        // Noise between records.
        if (byte != 'S' || FPhase != Phase::Records)
            return;
    }
    const std::size_t place = FFrame.size();
    if (place == FConfig.RecordSize + 1 && !FCut && FFrame.compare(1, 32, EndRecordText) != 0 &&
        NextFrameLosesLastByte()) {
        const FrameFate fate = NextFrame();
        if (!fate.Resets)
            FCut = fate;
        return;
    }
    const std::optional<FaultKind> strike = FCut ? std::nullopt : ByteFault(place);
    if (strike == FaultKind::ByteLost && place == 0) {
        NextFrame(); // a record without its "S" is none the kernel hears
        CountStruckFrame(byte);
        return;
    }
    if (strike) {
        FCut = NextFrame();
        CountStruckFrame(byte);
    }
    if (strike == FaultKind::ByteLost)
        return;
    TakeByte(byte);
    if (strike == FaultKind::ByteDoubled)
        RecordByte(byte);
}

void RecordKernelDevice::TakeByte(char byte) {
    FFrame += byte;
    if (FFrame.size() == FConfig.RecordSize + 2) {
        TakeRecord();
        FFrame.clear();
    }
}

void RecordKernelDevice::CountStruckFrame(char byte) {
    FStruckFrame = std::size_t(FramesHeard() - 1);
    FStruckBytes = FFrame + byte;
}

void RecordKernelDevice::WatchStruckFrame(char byte) {
    if (!FStruckFrame)
        return;
    FStruckBytes += byte;
    // Its head or its tail, whichever byte the line struck.
    const std::string_view text(EndRecordText);
    if (FStruckBytes.find(text.substr(0, 8)) != std::string::npos ||
        FStruckBytes.find(text.substr(20)) != std::string::npos) {
        RelabelFrame(*FStruckFrame, FrameStage::EndRecord);
        FStruckFrame.reset();
    } else if (FStruckBytes.size() > FConfig.RecordSize + 2) {
        FStruckFrame.reset();
    }
}

std::optional<FaultKind> RecordKernelDevice::ByteFault(std::size_t place) const {
    for (const Fault& fault : FFaults)
        if (fault.Frame == FramesHeard() && std::size_t(fault.Byte) == place &&
            (fault.Kind == FaultKind::ByteLost || fault.Kind == FaultKind::ByteDoubled))
            return fault.Kind;
    return std::nullopt;
}

void RecordKernelDevice::TakeRecord() {
    const std::optional<FrameFate> cut = std::exchange(FCut, std::nullopt);
    const std::string data = FFrame.substr(1, FConfig.RecordSize);
    const auto sum = std::accumulate(data.begin(), data.end(), 0u,
                                     [](unsigned total, char byte) { return total + std::uint8_t(byte); });
    // A wrong sum: the record is dropped without a word.
    if (std::uint8_t(sum) != std::uint8_t(FFrame.back()))
        return;
    const FrameFate fate = cut ? *cut : NextFrame();
    if (data.compare(0, 32, EndRecordText) == 0) {
        RelabelLastFrame(FrameStage::EndRecord);
        return TakeEndRecord(fate);
    }
    if (fate.LostOnWay || FEnded)
        return;
    // Only the first answer is altered, repeated or follows a stray byte.
    FrameFate written = fate.LaterAnswer();
    const std::int64_t writeUs = TakenUs + std::int64_t(FConfig.RecordSize) * WriteUsPerByte;
    // A twin's first answer leaves at its moment; the second keeps its own time after it.
    written.DepartsAs.clear();
    if (fate.DepartsAtUs > 0)
        written.DepartsAtUs = fate.DepartsWithNext ? std::max(fate.DepartsAtUs, Time().NowUs() + writeUs)
                                                   : fate.DepartsAtUs + writeUs - TakenUs;
    if (fate.Refused) {
        if (!FConfig.ReportsFailedWrite)
            return;
        Answer("O", TakenUs, fate);
        Answer("P", writeUs, written, "W");
        if (FConfig.RestartsAfterFailedWrite) {
            Reply("\xAA", writeUs);
            StartRecords();
        }
        return;
    }
    FFlash.insert(FFlash.end(), data.begin(), data.end());
    Answer("O", TakenUs, fate);
    Answer("W", writeUs, written);
}

void RecordKernelDevice::TakeEndRecord(const FrameFate& fate) {
    // There is nothing to write: an end record the kernel cannot take is dropped without a word.
    if (fate.LostOnWay || fate.Refused)
        return;
    if (!FEnded)
        FFlashAtEnd = FFlash;
    FEnded = true;
    Answer("O", TakenUs, fate);
    HandOverWhenQuiet();
}

void RecordKernelDevice::HandOver() {
    if (FPhase == Phase::Records)
        RecordsEnded();
}

void RecordKernelDevice::HandOverWhenQuiet() {
    const std::int64_t heardUs = FLastRecordByteUs;
    Time().At(heardUs + HandOverQuietUs, [this, heardUs] {
        if (FLastRecordByteUs == heardUs)
            HandOver();
    });
}

} // namespace kvsimtime
