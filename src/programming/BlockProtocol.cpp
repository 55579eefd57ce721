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

namespace {

constexpr std::int32_t BlockImageSize = 524288;
constexpr int BlockSize = 1024;
constexpr std::uint8_t Stx = 0x02, Etx = 0x03;
const std::uint8_t StartFrame[] = {Stx, '2', Etx};
const std::uint8_t ConnectFrame[] = {Stx, '0', Etx};
const std::uint8_t ConnectAnswer[] = {Stx, '0', 0x00, 0x00, Etx};
const std::uint8_t BaudAnswer[] = {Stx, '3', 0x00, 0x00, Etx};
const std::uint8_t BlockAnswer[] = {Stx, '1', 0x00, 0x00, Etx};
// An answer that has not come this long after its block counts as a failed attempt.
constexpr int BlockAnswerBoundMs = 1000;

} // namespace

void ProgrammingProcedure::ClearPort() {
    frmMain->Comm->ClearBuffer(true, true);
}

bool ProgrammingProcedure::AwaitAnswer(const std::uint8_t* answer, int count, int passes, int pauseMs) {
    int kept = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (!Pause(pauseMs))
            return false;
        std::uint8_t byte = 0;
        if (!ReadByte(byte))
            continue;
        if (byte != answer[kept])
            return false;
        if (++kept == count)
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
                got = 0;
                // Seen no sooner than it came: an answer is never taken for an older one by this reading.
                firstMs = ClockMilliseconds();
            } else if (got == 0) {
                continue;
            }
            answer[got++] = bytes[i];
        }
    }
    if (got < 5)
        return {};
    return {std::equal(answer, answer + 5, BlockAnswer) ? ahTaken : ahRefused, firstMs};
}

ProgrammingProcedure::TAnswerHeard ProgrammingProcedure::HearBlockAnswers(TAnswerLedger& answers,
                                                                          int waitMs) {
    const std::int64_t startMs = ClockMilliseconds();
    for (;;) {
        const int leftMs = int(std::max<std::int64_t>(0, waitMs - (ClockMilliseconds() - startMs)));
        const TAnswerAt answer = AwaitBlockAnswer(leftMs);
        if (answer.Heard == ahNone)
            return ahNone;
        switch (answers.Heard(answer.Heard == ahTaken, answer.AtMs)) {
        case TAnswerLedger::hForFrame:
            return answer.Heard;
        case TAnswerLedger::hTooMany:
            return ahStray;
        case TAnswerLedger::hForOlder:
            break;
        }
    }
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
    // Answers to enquiries that were still on their way are not part of the connect answer.
    ClearPort();
    WriteBytes(ConnectFrame, 3);
    if (!AwaitAnswer(ConnectAnswer, 5, 70, 100)) {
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
    std::array<std::uint8_t, BlockSize + 8> frame{};
    // The device reads a block no faster than its line's rate: an answer begun sooner answers an older one.
    const int deviceRate =
        BaudRateValue(TBaudRate(frmMain->FixedBaud57600 ? br57600 : BaudOfItem(frmMain->BaudItemIndex())));
    const std::int64_t frameLineMs = ShortestCrossingMs(std::int64_t(frame.size()), deviceRate);
    TAnswerLedger answers;
    for (int position = 0; position < ImageLength; position += BlockSize) {
        ProcessMessages();
        if (Aborted())
            return false;
        const int block = position / BlockSize;
        const std::uint8_t* data = ImageData.data() + position;
        if (std::all_of(data, data + BlockSize, [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        frame[0] = Stx;
        frame[1] = '1';
        frame[2] = std::uint8_t(block >> 8);
        frame[3] = std::uint8_t(block);
        frame[4] = std::uint8_t(~frame[2]);
        frame[5] = std::uint8_t(~frame[3]);
        std::uint8_t sum = 0;
        for (int i = 0; i < BlockSize; ++i)
            sum = std::uint8_t(sum + (frame[6 + i] = data[i]));
        frame[6 + BlockSize] = sum;
        frame[7 + BlockSize] = Etx;
        TAnswerHeard heard = ahNone;
        bool gaveUp = false;
        const std::int64_t firstSentMs = ClockMilliseconds();
        for (int attempt = 0; attempt < 10 && heard != ahTaken; ++attempt) {
            ProcessMessages();
            if (Aborted())
                return false;
            // Nothing that came is thrown away: every answer counts against the blocks sent, and one already
            // waiting answers a block sent before.
            if (HearBlockAnswers(answers, 0) == ahStray)
                break;
            const std::int64_t sentMs = ClockMilliseconds();
            WriteBytes(frame.data(), int(frame.size()));
            answers.Sent(block, sentMs + frameLineMs);
            ProcessMessages();
            // An answer that has not come after its wait may still be late: a copy sent at once would be
            // answered by it.
            heard = HearBlockAnswers(answers, BlockAnswerBoundMs);
            if (heard == ahNone && !Aborted())
                heard = HearBlockAnswers(answers, AnswerSettleMs);
            if (Aborted())
                return false;
            if (heard == ahStray)
                break;
            if (heard == ahNone) {
                answers.GaveUp();
                gaveUp = true;
            }
        }
        // The answer that came after a copy went out on silence may have been the late one of the copy
        // before: the copy's own then follows it, and is heard here, before anything else goes out.
        if (heard == ahTaken && gaveUp)
            heard = HearBlockAnswers(answers, AnswerSettleMs) == ahStray ? ahStray : ahTaken;
        if (Aborted())
            return false;
        if (heard != ahTaken) {
            Report(report, 12);
            return false;
        }
        answers.Waited(ClockMilliseconds() - firstSentMs);
        SetProgress(std::uint8_t(block * 100 / 512));
    }
    // An answer counted after a copy may have been the late one of the copy before; the device is then still
    // writing blocks, and the restart would cut it short. After a copy given up or an answer that came late,
    // every answer still on its way is heard first; otherwise the wait before the restart is long enough for
    // a repeated last answer. The image counts only when each answer's block is certain.
    const bool doubtful = answers.AnyGivenUp() || answers.AnyOlder();
    bool settled;
    if (doubtful) {
        settled = AnswersSettle(answers, [this](int ms) { return AwaitBlockAnswer(ms); });
        if (Aborted())
            return false;
    } else {
        // The image is whole unless more answers came: the device is restarted into it even when Abort
        // comes now.
        WaitMilliseconds(500);
        settled = HearBlockAnswers(answers, 0) != ahStray;
    }
    if (!settled || !answers.EveryFrameTaken()) {
        Report(report, 12);
        return false;
    }
    SetProgress(100);
    if (doubtful)
        WaitMilliseconds(500);
    WriteBytes(StartFrame, 3);
    WaitMilliseconds(2000);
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
