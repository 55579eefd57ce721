#include "simtime/MemoryDevice.h"

namespace kvsimtime {

namespace {

constexpr std::uint32_t MemoryRate = 57600;
constexpr std::uint32_t EnquiryRate = 9600;
constexpr std::size_t BlockSize = 512;
const std::string ProgrammingText = "PROGRAMMAZIONE MEMORY ";
constexpr std::int64_t GreetingUs = 300'000;
constexpr std::int64_t CommandUs = 2'000;
constexpr std::int64_t EraseChatterUs = 300'000;
// The device writes a block into its flash before it answers.
constexpr std::int64_t BlockWriteUs = 15'000;
// The program waits 40 s for the answer to "C", from its first byte 0x06 on, and drops what comes after it
// before the image goes: a noise byte alike, or one inside the answer, leaves it comparing the wrong bytes.
// "E" it sends once, and the device answers nothing.
constexpr ByteExchange StartExchange{.WaitMs = 40'000, .FromFirstByte = true};

std::string Answer12(const char* code) {
    return std::string("\x06"
                       "90\x03",
                       4) +
           code + "\x03" + "abc";
}

} // namespace

MemoryDevice::MemoryDevice(std::vector<std::uint8_t> expected, FaultSet faults, bool dual)
    : SimInstrument(std::move(faults)), FExpected(std::move(expected)), FDual(dual),
      FState(dual ? State::Enquiry : State::Text) {
    Rate = dual ? EnquiryRate : MemoryRate;
}

void MemoryDevice::SwitchedOn() {
    if (FDual)
        return;
    Reply(std::string("\x06"
                      "90\x03",
                      4) +
              "900>PROGRAMMA SU VE640<wxyz",
          GreetingUs);
}

bool MemoryDevice::ImageRight() const {
    return FEnded && FFlash == FExpected;
}

void MemoryDevice::Heard(const std::string& bytes, std::uint32_t rate) {
    if (rate != Rate)
        return;
    for (const char byte : bytes)
        Take(byte);
}

void MemoryDevice::Take(char byte) {
    switch (FState) {
    case State::Enquiry:
        if (byte == '\x05') {
            Reply("\x06\x06", CommandUs);
            FState = State::Text;
        }
        return;
    case State::Text:
        if (byte == 'C' && (FHeard.empty() || FHeard == ProgrammingText)) {
            FHeard.clear();
            const FrameFate fate = NextCommand(StartExchange);
            if (fate.LostOnWay)
                return;
            Answer(Answer12("400A"), CommandUs, fate);
            FState = State::Prepare;
            return;
        }
        // Enquiries still on their way after the answer.
        if (byte == '\x05' && FHeard.empty())
            return;
        FHeard += byte;
        if (ProgrammingText.compare(0, FHeard.size(), FHeard) != 0)
            FHeard.clear();
        // The dual device's programming mode speaks at the memory protocol's rate.
        else if (FHeard == ProgrammingText)
            Rate = MemoryRate;
        return;
    case State::Prepare:
        FHeard += byte;
        if (FHeard.size() < 3)
            return;
        FHeard.clear();
        // The erase reports its progress; the program reads that chatter away before the first block.
        Reply(std::string(20, '.'), EraseChatterUs);
        FState = State::Commands;
        return;
    case State::Commands:
        // A device that ran the image takes nothing more.
        if (byte == 'E' && !FEnded)
            FEnded = !NextCommand().LostOnWay;
        else if (byte == 'D' && !FEnded)
            FState = State::Block;
        return;
    case State::Block: {
        if (FHeard.size() == BlockSize - 1 && !FCut && NextFrameLosesLastByte()) {
            FCut = true;
            return;
        }
        FHeard += byte;
        if (FHeard.size() < BlockSize)
            return;
        FState = State::Commands;
        FCut = false;
        const std::string block = std::move(FHeard);
        FHeard.clear();
        const FrameFate fate = NextFrame();
        if (fate.LostOnWay)
            return;
        if (fate.Refused) {
            Answer(Answer12("500N"), CommandUs, fate, Answer12("500D"));
            return;
        }
        FFlash.insert(FFlash.end(), block.begin(), block.end());
        Answer(Answer12("500D"), BlockWriteUs, fate);
        return;
    }
    }
}

} // namespace kvsimtime
