#include "sim/MemoryInstrument.h"

namespace kvsim {

namespace {

const std::string ProgrammingText = "PROGRAMMAZIONE MEMORY ";
constexpr std::uint32_t MemoryRate = 57600;
constexpr std::size_t BlockSize = 512;
// The erase reports its progress this long after the prepare bytes.
constexpr int EraseChatterAfterMs = 300;

std::string Answer12(const char* code) {
    return std::string("\x06"
                       "90\x03",
                       4) +
           code +
           "\x03"
           "abc";
}

} // namespace

MemoryInstrument::MemoryInstrument(MemoryOptions options)
    : FOptions(std::move(options)), FState(FOptions.Dual ? State::AwaitEnquiry : State::Text) {
    DeviceRate = FOptions.Dual ? 9600 : MemoryRate;
    if (!FOptions.Dual)
        Schedule(FOptions.Noise +
                     std::string("\x06"
                                 "90\x03",
                                 4) +
                     FOptions.GreetingText + "wxyz",
                 MemoryRate, FOptions.GreetingDelayMs);
}

bool MemoryInstrument::Ended() const {
    std::lock_guard lock(FMutex);
    return FEnded;
}

bool MemoryInstrument::ProgrammingTextSeen() const {
    std::lock_guard lock(FMutex);
    return FTextSeen;
}

void MemoryInstrument::Heard(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A block answered late: what came after it is heard once its answer is on its way.
        if (AnswersHeld()) {
            HearAfterHold(bytes.substr(i));
            return;
        }
        Take(std::uint8_t(bytes[i]));
    }
}

void MemoryInstrument::Take(std::uint8_t byte) {
    switch (FState) {
    case State::AwaitEnquiry:
        // The memory firmware of a dual instrument answers the enquiry with two bytes.
        if (byte == 0x05) {
            Answer("\x06\x06");
            FState = State::Text;
        }
        return;
    case State::Text:
        // The programming text switches the firmware into its programming mode; "C" may come without it.
        if (byte == 'C' && (FHeard.empty() || FHeard == ProgrammingText)) {
            FHeard.clear();
            DeviceRate = MemoryRate;
            Answer(FOptions.StartAnswer.empty() ? Answer12("400A") : FOptions.StartAnswer);
            FState = State::Prepare;
            return;
        }
        // Enquiries still on their way after the dual answer.
        if (byte == 0x05 && FHeard.empty())
            return;
        FHeard += char(byte);
        if (FHeard == ProgrammingText) {
            FTextSeen = true;
            DeviceRate = MemoryRate;
        } else if (ProgrammingText.compare(0, FHeard.size(), FHeard) != 0) {
            Error("programming text");
            FHeard.clear();
        }
        return;
    case State::Prepare:
        FHeard += char(byte);
        if (FHeard.size() < 3)
            return;
        if (FHeard != std::string(3, '\0')) {
            Error("prepare bytes");
            FState = State::Off;
            return;
        }
        FHeard.clear();
        // The erase reports its progress; the program reads that chatter away before the first block.
        Schedule(std::string(20, '.'), MemoryRate, EraseChatterAfterMs, false);
        FState = State::Commands;
        return;
    case State::Commands:
        if (byte == 'E') {
            FEnded = true;
            FState = State::Off;
        } else if (byte == 'D') {
            FState = State::Block;
        } else {
            Error("command " + std::to_string(byte));
        }
        return;
    case State::Block:
        FHeard += char(byte);
        if (FHeard.size() < BlockSize)
            return;
        // A block whose answer went astray is not sent again: the run ends there.
        switch (NextFrame()) {
        case FrameFate::Ignore:
            break;
        case FrameFate::Nak:
        case FrameFate::FailWrite:
            Answer(Answer12("500N"));
            break;
        case FrameFate::Accept:
            if (Answer(Answer12("500D"), Answer12("500N")) != Outcome::Refused)
                FFlash.insert(FFlash.end(), FHeard.begin(), FHeard.end());
            break;
        }
        FHeard.clear();
        FState = State::Commands;
        return;
    case State::Off:
        return;
    }
}

} // namespace kvsim
