// The memory protocol: the device greets when it is switched on, takes the programming text, answers "C", and
// takes the image in 512-byte blocks, each answered; and the dual routine that first finds out whether the
// device speaks this protocol or the block protocol.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <cstring>

namespace {

const std::uint8_t Greeting[] = "\x06"
                                "90\x03"
                                "900>PROGRAMMA SU VE640<";
constexpr int GreetingCompared = 27;
constexpr int GreetingLength = 31;
const char ProgrammingText[] = "PROGRAMMAZIONE MEMORY ";
const std::uint8_t StartAnswer[] = "\x06"
                                   "90\x03"
                                   "400A\x03";
const std::uint8_t BlockAnswer[] = "\x06"
                                   "90\x03"
                                   "500D\x03";
constexpr int AnswerCompared = 9;
constexpr int AnswerLength = 12;
constexpr int MemoryBlock = 512;
// The device's erase chatter is read, and each block's answer awaited, this long: writing a block may take
// the device up to two seconds.
constexpr int DeviceReadMs = 2000;
// The operator switches the device on while the prompt waits; after this long the wait gives up.
constexpr std::int64_t GreetingDeadlineMs = 60000;
// Reads inside the waits below block at most this long, so that the waits stay responsive.
constexpr int PollReadMs = 20;

} // namespace

int ProgrammingProcedure::CollectAnswer(std::uint8_t first, std::uint8_t* buffer, int count, int ms,
                                        std::int64_t* firstAtUs) {
    const std::int64_t start = ClockMilliseconds();
    const auto left = [&] {
        return int(std::max<std::int64_t>(0, ms - (ClockMilliseconds() - start)));
    };
    // Each read waits for the next byte without a pause between reads, so that the moment the first byte
    // came is known to within the reader's own delay.
    while (!Aborted() && left() > 0) {
        ProcessMessages();
        if (ReadBytes(buffer, 1) == 1 && buffer[0] == first) {
            if (firstAtUs)
                *firstAtUs = platform::Clock().NowUs();
            return 1 + CollectBytes(buffer + 1, count - 1, left());
        }
    }
    return 0;
}

bool ProgrammingProcedure::MemoryAnswerWaiting() {
    for (int waiting = frmMain->Comm->InputCount(); waiting > 0; --waiting) {
        std::uint8_t byte = 0;
        if (ReadBytes(&byte, 1) == 1 && byte == 0x06)
            return true;
    }
    return false;
}

bool ProgrammingProcedure::AwaitGreeting(bool report) {
    std::uint8_t greeting[GreetingLength] = {};
    int kept = 0;
    SetReadTotalConstant(PollReadMs);
    const std::int64_t start = ClockMilliseconds();
    while (kept < GreetingLength && frmMain->DevicePromptResult() == dpWaiting && !Aborted() &&
           ClockMilliseconds() - start < GreetingDeadlineMs) {
        ProcessMessages();
        std::uint8_t byte = 0;
        if (!ReadByte(byte) || (kept == 0 && byte != 0x06))
            continue;
        greeting[kept++] = byte;
    }
    SetReadTotalConstant(0);
    const bool aborted = Aborted() || frmMain->DevicePromptResult() == dpAbort;
    frmMain->CloseDevicePrompt();
    if (aborted)
        return false;
    if (kept < GreetingLength) {
        Report(report, 13);
        return false;
    }
    if (std::memcmp(greeting, Greeting, GreetingCompared) != 0) {
        // Another firmware text: the programming goes on without switching it.
        Report(report, 5);
        return true;
    }
    WriteBytes(reinterpret_cast<const std::uint8_t*>(ProgrammingText), int(std::strlen(ProgrammingText)));
    SetStatusCode(3);
    return Pause(2000);
}

bool ProgrammingProcedure::WriteMemoryImage(bool report, bool skipHandshake) {
    if (!skipHandshake) {
        SetStatusCode(2);
        SetProgress(0);
        SetDefaultTimeouts();
        SetBaud(br57600);
        frmMain->ShowDevicePrompt(1);
        frmMain->SetDevicePromptResult(dpWaiting);
        if (!AwaitGreeting(report))
            return false;
    }
    ClearPort();
    SetStatusCode(4);
    WriteByte('C');
    std::uint8_t answer[AnswerLength] = {};
    SetReadTotalConstant(PollReadMs);
    if (CollectAnswer(0x06, answer, AnswerLength, 40000) < AnswerLength) {
        Report(report, 11);
        return false;
    }
    // A device that answers "C" otherwise has not started programming: nothing would be written.
    if (std::memcmp(answer, StartAnswer, AnswerCompared) != 0) {
        Report(report, 11);
        return false;
    }
    SetStatusCode(6);
    ClearPort();
    const std::uint8_t prepare[3] = {0, 0, 0};
    WriteBytes(prepare, 3);
    if (!Pause(1100))
        return false;
    if (!SeekSection(0, report))
        return false;
    const int length = frmMain->SectionLength[0];
    std::uint8_t block[1 + MemoryBlock];
    block[0] = 'D';
    ReadData(block + 1, MemoryBlock);
    if (!Pause(50))
        return false;
    SetReadTotalConstant(DeviceReadMs);
    std::uint8_t drop[10];
    ReadBytes(drop, 10);
    ReadBytes(drop, 10);
    SetReadTotalConstant(PollReadMs);
    std::uint8_t next[MemoryBlock];
    // A block's answer cannot begin before the block has crossed the line. An answer sooner, or one already
    // waiting, is one more than the blocks sent (an answer the line repeated, or a late one): counted, it
    // would pass a refused block for written. Nothing that came is thrown away, so that such an answer shows
    // itself before the next block goes out. An adapter that sends a little fast brings the answer of a
    // device that answers at once a little before the block's time at the rate set. Later is never too late
    // within the wait: a busy machine may look at any answer late.
    const std::int64_t fastLineUs = ShortestCrossingUs(1 + MemoryBlock, 57600);
    for (int i = 0; i <= length / MemoryBlock; ++i) {
        ReadData(next, MemoryBlock);
        ProcessMessages();
        if (MemoryAnswerWaiting()) {
            Report(report, 12);
            return false;
        }
        const std::int64_t sentUs = platform::Clock().NowUs();
        WriteBytes(block, 1 + MemoryBlock);
        // A port whose write returns only once the bytes have left hides when an answer came meanwhile: one
        // already there before the block can have crossed, or when the write returned on time, cannot be
        // its own.
        if ((platform::Clock().NowUs() < sentUs + fastLineUs ||
             WriteReturnedOnTime(sentUs, 1 + MemoryBlock, 57600)) &&
            MemoryAnswerWaiting()) {
            Report(report, 12);
            return false;
        }
        std::int64_t answerAtUs = 0;
        const bool answered =
            CollectAnswer(0x06, answer, AnswerLength, WaitAfterCrossing(sentUs, fastLineUs, DeviceReadMs),
                          &answerAtUs) == AnswerLength &&
            std::memcmp(answer, BlockAnswer, AnswerCompared) == 0;
        if (!answered || answerAtUs - sentUs < fastLineUs) {
            Report(report, 12);
            return false;
        }
        std::memcpy(block + 1, next, MemoryBlock);
        SetProgress(std::uint8_t(
            length > 0 ? std::min<std::int64_t>(100, std::int64_t(i) * MemoryBlock * 100 / length) : 0));
    }
    // The image is whole unless one more answer came: the device is told so even when Abort comes now.
    WaitMilliseconds(100);
    if (MemoryAnswerWaiting()) {
        Report(report, 12);
        return false;
    }
    WriteByte('E');
    SetProgress(100);
    WaitMilliseconds(2000);
    // The device runs its image without a word. An answer now answers the last block: one that lost a byte
    // on the way, which "E" completed, while an answer the line repeated passed for its own.
    if (MemoryAnswerWaiting()) {
        Report(report, 12);
        return false;
    }
    return true;
}

bool ProgrammingProcedure::ProgramDualProtocol(bool report) {
    SetStatusCode(2);
    SetProgress(0);
    TSerialTimeouts* timeouts = frmMain->Comm->Timeouts();
    timeouts->SetReadInterval(0);
    timeouts->SetReadTotalMultiplier(0);
    timeouts->SetReadTotalConstant(50);
    timeouts->SetWriteTotalMultiplier(0);
    timeouts->SetWriteTotalConstant(0);
    frmMain->ShowDevicePrompt(1);
    frmMain->SetDevicePromptResult(dpWaiting);
    SetBaud(br9600);
    ClearPort();
    enum { None, Memory, Block } kind = None;
    while (kind == None && frmMain->DevicePromptResult() == dpWaiting && !Aborted()) {
        ProcessMessages();
        WriteByte(0x05);
        std::uint8_t first = 0, second = 0;
        if (!ReadByte(first))
            continue;
        if (ReadByte(second)) {
            WaitMilliseconds(100);
            kind = Memory;
        } else if (first == 0x06) {
            kind = Block;
        }
    }
    const bool aborted = Aborted() || (kind == None && frmMain->DevicePromptResult() == dpAbort);
    frmMain->CloseDevicePrompt();
    if (aborted)
        return false;
    if (kind == None) {
        Report(report, 5);
        return false;
    }
    WriteBytes(reinterpret_cast<const std::uint8_t*>(ProgrammingText), int(std::strlen(ProgrammingText)));
    SetStatusCode(3);
    if (!Pause(2000))
        return false;
    if (kind == Memory) {
        SetBaud(br57600);
        return WriteMemoryImage(report, true);
    }
    const bool written = ReadSectionImage(1, report) && WriteBlockImage(report, true);
    ImageData.clear();
    if (!written)
        return false;
    // The block device takes its kernel section too; a file without one cannot program it.
    if (frmMain->SectionCount <= 2) {
        Report(report, 2);
        return false;
    }
    return ProgramKernelSection(report, 2, 4);
}
