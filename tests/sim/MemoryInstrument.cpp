#include "sim/MemoryInstrument.h"

#include <chrono>

namespace kvsim {

namespace {

constexpr int IdleMs = 60000;
const std::string ProgrammingText = "PROGRAMMAZIONE MEMORY ";

std::string Answer12(const char* code) {
    return std::string("\x06"
                       "90\x03",
                       4) +
           code +
           "\x03"
           "abc";
}

} // namespace

MemoryInstrument::MemoryInstrument(SimPort& port, MemoryOptions options)
    : Instrument(port), FOptions(std::move(options)) {
    Start();
}

MemoryInstrument::~MemoryInstrument() {
    Stop();
}

Bytes MemoryInstrument::Flash() const {
    std::lock_guard lock(Mutex);
    return FFlash;
}

bool MemoryInstrument::Ended() const {
    std::lock_guard lock(Mutex);
    return FEnded;
}

bool MemoryInstrument::ProgrammingTextSeen() const {
    std::lock_guard lock(Mutex);
    return FTextSeen;
}

void MemoryInstrument::Run() {
    if (FOptions.Dual) {
        DeviceRate = 9600;
        while (ReadByte(IdleMs) != 0x05) {
        }
        Answer("\x06\x06");
    } else {
        DeviceRate = 57600;
        WaitForRate(57600, IdleMs);
        Idle(FOptions.GreetingDelayMs);
        Answer(FOptions.Noise +
               std::string("\x06"
                           "90\x03",
                           4) +
               FOptions.GreetingText + "wxyz");
    }
    // The programming text switches the firmware into its programming mode; "C" may come without it.
    std::string heard;
    for (;;) {
        const int byte = ReadByte(IdleMs);
        if (byte < 0)
            return;
        if (byte == 'C' && (heard.empty() || heard == ProgrammingText))
            break;
        // Enquiries still on their way after the dual answer.
        if (byte == 0x05 && heard.empty())
            continue;
        heard += char(byte);
        if (heard == ProgrammingText) {
            std::lock_guard lock(Mutex);
            FTextSeen = true;
            DeviceRate = 57600;
        } else if (ProgrammingText.compare(0, heard.size(), heard) != 0) {
            Violation("programming text");
            heard.clear();
        }
    }
    DeviceRate = 57600;
    Answer(FOptions.StartAnswer.empty() ? Answer12("400A") : FOptions.StartAnswer);
    const std::string prepare = Read(3, 5000);
    if (prepare != std::string(3, '\0')) {
        Violation("prepare bytes");
        return;
    }
    // The erase reports its progress; the program reads that chatter away before the first block.
    Idle(300);
    Send(std::string(20, '.'));
    for (;;) {
        const int command = ReadByte(IdleMs);
        if (command == 'E') {
            std::lock_guard lock(Mutex);
            FEnded = true;
            return;
        }
        if (command != 'D') {
            if (command >= 0)
                Violation("command " + std::to_string(command));
            continue;
        }
        const std::string block = Read(512, 2000);
        if (block.size() != 512) {
            Violation("block of " + std::to_string(block.size()) + " bytes");
            continue;
        }
        // A block whose answer went astray is not sent again: the run ends there.
        if (Answer(Answer12("500D"), Answer12("500N")) != Outcome::Refused) {
            std::lock_guard lock(Mutex);
            FFlash.insert(FFlash.end(), block.begin(), block.end());
        }
    }
}

} // namespace kvsim
