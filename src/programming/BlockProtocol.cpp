// The block protocol of firmware that takes new firmware itself: an enquiry, ASCII-coded command frames and
// 1032-byte numbered blocks of a 512 KiB image, each acknowledged; and the firmware frame that puts some
// devices into programming mode.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "imaging/Delay.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t BlockImageSize = 524288;
constexpr std::uint8_t Stx = 0x02, Etx = 0x03;
const std::uint8_t StartFrame[] = {Stx, '2', Etx};
const std::uint8_t ConnectFrame[] = {Stx, '0', Etx};
const std::uint8_t ConnectAnswer[] = {Stx, '0', 0x00, 0x00, Etx};
const std::uint8_t BaudAnswer[] = {Stx, '3', 0x00, 0x00, Etx};
const std::uint8_t BlockAnswer[] = {Stx, '1', 0x00, 0x00, Etx};

} // namespace

bool ProgrammingProcedure::AwaitAnswer(const std::uint8_t* answer, int count, int passes, int pauseMs) {
    int kept = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (!Pause(pauseMs))
            return false;
        // Only what came is read: the read time-out the blocks set must not stretch the wait past its word.
        std::uint8_t byte = 0;
        if (frmMain->Comm->InputCount() <= 0 || !ReadByte(byte))
            continue;
        // The answer begins with its first byte, which it holds nowhere else: noise, or another answer before
        // it (a block's, come late), is passed over.
        if (byte == answer[0])
            kept = 1;
        else if (kept > 0 && byte == answer[kept])
            ++kept;
        else
            kept = 0;
        if (kept == count)
            return true;
    }
    return false;
}

int ProgrammingProcedure::CollectBytes(std::uint8_t* buffer, int count, int ms) {
    const std::int64_t start = ClockMilliseconds();
    int got = 0;
    while (got < count && ClockMilliseconds() - start < ms) {
        ProcessMessages();
        if (Aborted())
            break;
        got += ReadBytes(buffer + got, count - got);
        if (got < count)
            Imutils::Delay(10);
    }
    return got;
}

ProgrammingProcedure::TAnswerAt ProgrammingProcedure::AwaitBlockAnswer(int waitMs) {
    std::uint8_t answer[5] = {};
    int got = 0;
    const std::int64_t startMs = ClockMilliseconds();
    std::int64_t firstMs = 0;
    bool noise = false;
    while (got < 5 && !Aborted()) {
        const std::int64_t nowMs = ClockMilliseconds();
        const bool timeLeft = got == 0 ? nowMs - startMs < waitMs : nowMs - firstMs < AnswerSettleMs;
        const int waiting = frmMain->Comm->InputCount();
        if (!timeLeft && waiting <= 0)
            break;
        ProcessMessages();
        // No more than this answer's bytes, so that the next answer stays for its own reading; without any
        // waiting, the read returns once they came, or after its time-out with what came.
        std::uint8_t bytes[5];
        const int read = ReadBytes(bytes, waiting > 0 ? std::min(waiting, 5 - got) : 5 - got);
        for (int i = 0; i < read; ++i) {
            // Every answer begins with 0x02 and holds no other: whatever came before one is line noise, and a
            // 0x02 inside an answer begins a new one (the bytes before it were noise or an answer cut
            // short). An answer cut short counts as none: the line lost it.
            if (bytes[i] == Stx) {
                noise |= got > 0;
                got = 0;
                // Seen no sooner than it came: an answer is never taken for an older one by this reading.
                firstMs = ClockMilliseconds();
            } else if (got == 0) {
                noise = true;
                continue;
            }
            answer[got++] = bytes[i];
        }
    }
    if (got < 5)
        return {ahNone, 0, noise};
    return {std::equal(answer, answer + 5, BlockAnswer) ? ahTaken : ahRefused, firstMs, noise};
}

bool ProgrammingProcedure::ConnectBlockSession() {
    // Answers still on their way are not part of the connect answer.
    ClearPort();
    WriteBytes(ConnectFrame, 3);
    return AwaitAnswer(ConnectAnswer, 5, 70, 100);
}

bool ProgrammingProcedure::WriteBlockImage(bool report, bool skipHandshake) {
    if (!skipHandshake) {
        SetStatusCode(2);
        SetProgress(0);
        SetDefaultTimeouts();
        SetBaud(frmMain->DeviceCode == "3185" && frmMain->FixedBaud57600 ? br57600 : br9600);
        WriteBytes(StartFrame, 3);
        if (SyncByte(0x05, 0x06, report, 8000, true) != 0)
            return false;
        SetStatusCode(3);
        if (!Pause(500))
            return false;
    }
    SetStatusCode(4);
    if (!ConnectBlockSession()) {
        Report(report, 11);
        return false;
    }
    SetStatusCode(5);
    if (!Pause(500))
        return false;
    if (ImageLength != BlockImageSize) {
        Report(report, 2);
        return false;
    }
    if (!frmMain->FixedBaud57600) {
        const int item = frmMain->BaudItemIndex();
        const std::uint8_t baudFrame[] = {Stx, '3', std::uint8_t(item), Etx};
        ClearPort();
        WriteBytes(baudFrame, 4);
        if (!AwaitAnswer(BaudAnswer, 5, 20, 100)) {
            Report(report, 10);
            return false;
        }
        SetBaud(BaudOfItem(item));
    }
    SetStatusCode(6);
    SetDefaultTimeouts();
    SetReadTotalConstant(400);
    ClearPort();
    // A short image goes out as erased flash beyond its data.
    if (ImageData.size() < std::size_t(ImageLength))
        ImageData.resize(std::size_t(ImageLength), 0xFF);
    if (!WriteImageBlocks(report))
        return false;
    SetProgress(100);
    WriteBytes(StartFrame, 3);
    WaitMilliseconds(2000);
    // The device runs its image without a word. Anything heard now answers the last block, however the line
    // changed it: one that lost a byte on the way, whose end the start frame's first byte made, while an
    // answer the line repeated passed for its own. The image is not whole.
    if (!WaitingBytes().empty()) {
        Report(report, 12);
        return false;
    }
    return true;
}

bool ProgrammingProcedure::ProgramAllSections() {
    bool result = false;
    for (int section = 0; section < frmMain->SectionCount; ++section) {
        // Every section reports its own failure: a run never ends without saying why.
        result = ReadSectionImage(section, true) && WriteBlockImage(true, false);
        ImageData.clear();
        if (!result)
            break;
    }
    return result;
}
