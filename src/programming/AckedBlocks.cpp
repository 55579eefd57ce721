// The 9400 family: after its kernel, the section goes out in 64-byte blocks inside 32 KiB banks, each bank
// closed with its checksum.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialTypes.h"
#include "platform/Clock.h"

#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <array>
#include <numeric>

namespace {

constexpr int BlockSize = 64;
constexpr std::int32_t BankSize = 0x8000;
// Only the first four banks get headers; data beyond them counts into the fourth.
constexpr int HeadedBanks = 4;

const std::uint8_t SetupCommand[] = {0x53, 0x00, 0x01, 0xC2, 0x00, 0x00, 0x00, 0x1C, 0xCC, 0x01, 0x00, 0x04};
const std::uint8_t WriteCommand[] = {0x57, 0x00};

std::vector<std::uint8_t> BankHeader(std::int32_t bank) {
    const std::uint32_t address = std::uint32_t(bank) * BankSize;
    return {std::uint8_t(address >> 24),
            std::uint8_t(address >> 16),
            std::uint8_t(address >> 8),
            std::uint8_t(address),
            0x00,
            0x00,
            0x80,
            0x00};
}

// The kernel answers 0x06, 0x11 or its refusal 0x15: any other byte is line noise.
bool IsAnswer(std::uint8_t byte) {
    return byte == 0x06 || byte == 0x11 || byte == 0x15;
}

} // namespace

bool ProgrammingProcedure::ReadAckedAnswer(std::uint8_t& answer) {
    do {
        if (!ReadByte(answer))
            return false;
    } while (!IsAnswer(answer));
    return true;
}

bool ProgrammingProcedure::AckedExchange(const std::uint8_t* bytes, int count, std::uint8_t expect,
                                         int pauseMs, bool required) {
    WriteBytes(bytes, count);
    if (pauseMs > 0 && !Pause(pauseMs))
        return false;
    std::uint8_t answer = 0;
    if (!ReadAckedAnswer(answer))
        return !required;
    return answer == expect;
}

bool ProgrammingProcedure::ProgramAckedBlocks(bool report) {
    StartBootRun(br9600);
    const std::uint8_t wake[] = {0x03, '5', '5'};
    WriteBytes(wake, sizeof wake);
    if (!Pause(1000))
        return false;
    SetBaud(br9600);
    if (SyncByte(0x00, 0x00, report, 2500, true) != 0 || SyncByte(0x55, 0xAA, report, 2500, false) != 0)
        return false;
    SetStatusCode(7);
    if (!SendKernel(report, false))
        return false;
    SetProgress(100);
    frmMain->CloseKernelFile();
    if (AwaitByteInPasses({0xAA}, 10, 100) < 0) {
        Report(report, 11);
        return false;
    }
    SetStatusCode(5);
    if (!AckedExchange(SetupCommand, sizeof SetupCommand, 0x06, 100, false))
        return false;
    SetBaud(br115200);
    SetReadTotalConstant(200);
    SetStatusCode(6);
    const std::uint8_t open = 0x06;
    const std::vector<std::uint8_t> firstHeader = BankHeader(0);
    if (!AckedExchange(&open, 1, 0x06, 100, false) ||
        !AckedExchange(WriteCommand, sizeof WriteCommand, 0x06, 100, false) ||
        !AckedExchange(firstHeader.data(), int(firstHeader.size()), 0x11, 100, false))
        return false;
    const std::int32_t length = frmMain->Section0Length;
    if (!SeekSection(0, report))
        return false;
    std::uint8_t bankSum = 0;
    auto bankEnd = [&] {
        return std::array<std::uint8_t, 2>{0x11, std::uint8_t(0xFF - bankSum)};
    };
    std::uint8_t block[1 + BlockSize] = {0x11};
    // A block's answer names no block, and the bank's sum cannot show a block missing whose bytes sum to
    // nothing (a stretch of zeros). So a kernel that answers blocks must answer each, at its own time: one
    // met by silence may not have reached it, and an answer that was waiting, or came before the block can
    // have crossed the line, answers an older block (repeated by the line), and the next answer counted
    // would hide a block missing. An adapter that sends a little fast brings the answer of a kernel that
    // answers at once a little before the block's time at the rate set. Later is never too late within the
    // wait: a busy machine may look at any answer late.
    const std::int64_t fastLineUs = ShortestCrossingUs(sizeof block, 115200);
    bool anyAnswered = false, anySilent = false;
    const auto answerWaiting = [this] {
        for (int waiting = frmMain->Comm->InputCount(); waiting > 0; --waiting) {
            std::uint8_t byte = 0;
            if (ReadByte(byte) && IsAnswer(byte))
                return true;
        }
        return false;
    };
    for (std::int32_t offset = 0; offset < length; offset += BlockSize) {
        if (offset % BankSize == 0 && offset > 0 && offset / BankSize < HeadedBanks) {
            const std::vector<std::uint8_t> header = BankHeader(offset / BankSize);
            const auto end = bankEnd();
            if (!AckedExchange(end.data(), int(end.size()), 0x06, 100, true) ||
                !AckedExchange(WriteCommand, sizeof WriteCommand, 0x06, 100, false))
                return false;
            bankSum = 0;
            if (!AckedExchange(header.data(), int(header.size()), 0x11, 100, false))
                return false;
        }
        ProcessMessages();
        if (Aborted())
            return false;
        ReadData(block + 1, BlockSize);
        bankSum = std::uint8_t(std::accumulate(block + 1, block + 1 + BlockSize, unsigned(bankSum)));
        if (answerWaiting())
            return false;
        const std::int64_t sentUs = platform::Clock().NowUs();
        WriteBytes(block, sizeof block);
        std::uint8_t answer = 0;
        const bool answered = ReadAckedAnswer(answer);
        if (answered && (answer != 0x11 || platform::Clock().NowUs() - sentUs < fastLineUs))
            return false;
        (answered ? anyAnswered : anySilent) = true;
        if (anyAnswered && anySilent)
            return false;
        SetProgress(
            std::uint8_t(std::min<std::int64_t>(100, std::int64_t(offset + BlockSize) * 100 / length)));
    }
    // The whole section went out: the last bank is closed and its answer awaited even when Abort comes now.
    const auto end = bankEnd();
    WriteBytes(end.data(), int(end.size()));
    WaitMilliseconds(1000);
    std::uint8_t answer = 0;
    if (!ReadAckedAnswer(answer) || answer != 0x06)
        return false;
    // A kernel that answered no block owes nothing but the end's 0x06, and a line that holds every answer
    // looks the same until it lets them go: a block's answer or a refusal behind the 0x06 shows that, and the
    // 0x06 taken may be an older answer it held.
    if (anySilent)
        for (int waiting = frmMain->Comm->InputCount(); waiting > 0; --waiting)
            if (ReadByte(answer) && (answer == 0x11 || answer == 0x15))
                return false;
    return true;
}
