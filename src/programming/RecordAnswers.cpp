// The record kernels' answers. A record carries no number: a copy the kernel takes becomes the next record.
// The kernel answers every record it takes, in order, and the line keeps that order; but after a copy sent on
// silence the kernel may stay one answer behind for as long as a link stalls, each answer coming in the next
// record's wait and looking like its own, until a refused record or a lost answer evens the count over an
// image with one record twice and another missing. So every "O", "W" and "P" must answer the record waiting
// for it, and the run fails at the first that cannot:
// - an answer already waiting before a record goes out, or one begun before the record can have crossed the
//   line, answers an older record;
// - after a copy sent on silence, the answers counted may have been the first copy's, late: the copy's own
//   then come as late after the copy, and a listen that long hears them before anything else goes out;
// - a pass sends a copy on silence for one record only: each is a record written twice if the first copy's
//   answers were lost on the way back, which no answer shows;
// - after such a copy, a later record's answer must come within its answer wait: one that needs the settle
//   wait may be the copy's own, held longer than the listen after the copy, while that record was lost;
// - a copy on silence passes only with nothing else amiss in the pass, before it or after it: a byte no
//   answer carries, an answer later than a kernel's prompt one or a copy of the end record may be a copy's
//   answer, altered, late or lost, and the record written twice;
// - after a byte no answer carries beside a whole answer in the pass, the end record's "O" cannot be told
//   from an older answer come again over a kernel that never took the end. (An answer altered on the way
//   leaves a "W" without its "O": that record is retried, and its pass ends as any other.)
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialTypes.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr int RecordAnswerMs = 500;
constexpr int EndAnswerMs = 100;
// A kernel answers a record it took as soon as it has it whole: a first answer later than this after the
// crossing is late, however long the waits still were.
constexpr int PromptAnswerMs = EndAnswerMs;
constexpr int Attempts = 10;
// A kernel that starts over announces itself again: the records before are gone.
constexpr std::uint8_t KernelStarted = 0xAA;

bool IsAnswer(std::uint8_t byte) {
    return byte == 'O' || byte == 'W' || byte == 'P' || byte == KernelStarted;
}

std::vector<std::uint8_t> RecordFrame(const std::vector<std::uint8_t>& record) {
    std::vector<std::uint8_t> frame;
    frame.reserve(record.size() + 2);
    frame.push_back('S');
    frame.insert(frame.end(), record.begin(), record.end());
    frame.push_back(std::uint8_t(std::accumulate(record.begin(), record.end(), 0u)));
    return frame;
}

} // namespace

int ProgrammingProcedure::AwaitRecordAnswer(std::initializer_list<std::uint8_t> wanted, int waitMs) {
    const int answer = AwaitRecordByte(wanted, waitMs);
    if (answer >= 0 || Aborted())
        return answer;
    const int late = AwaitRecordByte(wanted, AnswerSettleMs);
    FRecordDoubt |= late >= 0;
    return late;
}

int ProgrammingProcedure::AwaitRecordByte(std::initializer_list<std::uint8_t> wanted, int waitMs) {
    const std::int64_t untilMs = ClockMilliseconds() + waitMs;
    for (;;) {
        ProcessMessages();
        if (Aborted())
            return -1;
        // A read under the port's time-out returns the moment a byte comes; one whose time-out (left by the
        // kernel's start) could outlast this wait would stretch it past its word, and an answer that late
        // would be taken for the record's own. Then only what is waiting is read, and the events are waited
        // for meanwhile.
        const std::int64_t leftMs = untilMs - ClockMilliseconds();
        const std::int32_t readMs = frmMain->Comm->Timeouts()->ReadTotalConstant();
        if (frmMain->Comm->InputCount() == 0 && (readMs <= 0 || readMs > leftMs)) {
            if (leftMs <= 0)
                return -1;
            WaitForMessages(1);
            continue;
        }
        std::uint8_t byte = 0;
        if (ReadByte(byte)) {
            if (std::find(wanted.begin(), wanted.end(), byte) != wanted.end())
                return byte;
            FRecordDoubt = FRecordNoise = true;
            ++FRecordNoiseBytes;
        }
        if (ClockMilliseconds() >= untilMs)
            return -1;
    }
}

bool ProgrammingProcedure::AnswerWithoutRecord() {
    const std::string waiting = WaitingBytes();
    FRecordDoubt |= !waiting.empty();
    FRecordNoise |= !waiting.empty();
    // Bytes left after the last record's answers were whole.
    FRecordNoiseBesideAnswer |= !waiting.empty();
    return std::any_of(waiting.begin(), waiting.end(),
                       [](char byte) { return IsAnswer(std::uint8_t(byte)); });
}

ProgrammingProcedure::TRecordAnswer ProgrammingProcedure::SendRecord(const std::vector<std::uint8_t>& record,
                                                                     const TRecordPlan& plan) {
    if (AnswerWithoutRecord())
        return raLate;
    const std::vector<std::uint8_t> frame = RecordFrame(record);
    // The kernel answers a record only once it has it whole: an answer begun sooner answers an older one.
    const std::int64_t crossingUs =
        ShortestCrossingUs(std::int64_t(frame.size()), BaudRateValue(TBaudRate(plan.RecordBaud)));
    const std::int64_t crossingMs = crossingUs / 1000;
    const std::int64_t firstSentMs = ClockMilliseconds();
    const bool afterCopyOnSilence = FCopySentOnSilence;
    std::int64_t answerAtMs = 0;
    std::uint32_t noiseAtSend = 0;
    bool received = false, written = false, notWritten = false, sentAgain = false;
    for (int attempt = 0; attempt < Attempts && !received; ++attempt) {
        ProcessMessages();
        if (Aborted())
            return raAborted;
        sentAgain = attempt > 0;
        // Each copy sent on silence is a record written twice if the first copy's answers were lost: a pass
        // takes that risk once, for one record lost on the way, and not after the transfer started over.
        if (sentAgain && (std::exchange(FCopySentOnSilence, true) || FRecordDoubt || FRecordsSentAgain))
            return raNotReceived;
        FRecordsSentAgain |= sentAgain;
        const std::int64_t sentMs = ClockMilliseconds();
        const std::int64_t sentUs = platform::Clock().NowUs();
        noiseAtSend = FRecordNoiseBytes;
        WriteBytes(frame.data(), int(frame.size()));
        if (AnsweredBeforeCrossing(sentUs, crossingUs))
            return raLate;
        const int waitMs = WaitAfterCrossing(sentUs, crossingUs, RecordAnswerMs);
        const int answer = plan.PEndsWrite ? AwaitRecordAnswer({'O', 'W', 'P', KernelStarted}, waitMs)
                                           : AwaitRecordAnswer({'O', 'W', KernelStarted}, waitMs);
        answerAtMs = ClockMilliseconds();
        const bool early = BeforeCrossing(sentUs, crossingUs);
        FRecordDoubt |= answer >= 0 && answerAtMs > sentMs + crossingMs + PromptAnswerMs;
        if (answer == KernelStarted || (answer >= 0 && early) ||
            (answer >= 0 && afterCopyOnSilence && answerAtMs > sentMs + crossingMs + RecordAnswerMs))
            return raLate;
        // A "W" (or, where it ends a write, a "P") says the record was received although its "O" was lost on
        // the way; sending it again would write it twice, or give a restarted kernel a wrong first record.
        written = answer == 'W';
        notWritten = answer == 'P';
        received = answer == 'O' || written || notWritten;
        // Its "O" lost on the way back is a doubt of the pass: it may as well have been a copy's.
        FRecordDoubt |= written || notWritten;
        FRecordNoise |= written || notWritten;
        // Nothing answered: the record may have gone in with both its answers lost on the way back, and a
        // copy would go in as the next record. A kernel that can start over from the first record does so.
        if (!received && plan.Restartable && !Aborted())
            return raUnanswered;
    }
    if (Aborted())
        return raAborted;
    if (!received)
        return raNotReceived;
    FLongestAnswerMs = std::max(FLongestAnswerMs, answerAtMs - firstSentMs);
    if (!written && !notWritten) {
        const int answer = plan.PEndsWrite ? AwaitRecordAnswer({'W', 'P', 'O', KernelStarted}, RecordAnswerMs)
                                           : AwaitRecordAnswer({'W', 'O', KernelStarted}, RecordAnswerMs);
        if (Aborted())
            return raAborted;
        // A second "O": the record went in twice.
        if (answer == 'O' || answer == KernelStarted)
            return raLate;
        written = answer == 'W';
        FRecordNoiseBesideAnswer |= FRecordNoiseBytes != noiseAtSend;
    }
    // A copy went out after silence: the answers counted may have been the first copy's, late, and the copy's
    // own then come as late after the copy as those came after the first; they are heard here, before
    // anything else goes out.
    if (sentAgain &&
        AwaitRecordByte({'O', 'W', 'P', KernelStarted}, int(answerAtMs - firstSentMs) + AnswerSettleMs) >= 0)
        return raLate;
    if (Aborted())
        return raAborted;
    if (FCopySentOnSilence && FRecordDoubt)
        return raLate;
    return written ? raWritten : raNotWritten;
}

ProgrammingProcedure::TRecordAnswer
ProgrammingProcedure::SendEndRecord(const std::vector<std::uint8_t>& record, const TRecordPlan& plan) {
    if (AnswerWithoutRecord())
        return raLate;
    const std::vector<std::uint8_t> frame = RecordFrame(record);
    const std::int64_t crossingUs =
        ShortestCrossingUs(std::int64_t(frame.size()), BaudRateValue(TBaudRate(plan.RecordBaud)));
    const std::int64_t crossingMs = crossingUs / 1000;
    // A "W" or "P" in place of its "O" answers a data record that went in once more than it was sent. The
    // end record and its first copy are given a data record's answer and settle waits: one late answer
    // lands in the first copy's, as would the copy's own answer held as long as a record's may be. Later
    // copies wait for a prompt answer only, so that a kernel that never answers costs seconds, not tens.
    // A copy of the end record is one more copy on silence; its own first answer altered is a retry. After
    // the records started over, the copy would be a second retry, whose answer an older one repeated late
    // could pass for: the end record goes once.
    const bool doubtBefore = FRecordDoubt;
    int sent = 0;
    bool answered = false, answeredLate = false;
    std::int64_t answeredAtMs = 0;
    while (sent < Attempts && !answered && !Aborted()) {
        if (sent > 0 && (FCopySentOnSilence || doubtBefore || FRecordsSentAgain))
            return raNotReceived;
        const std::int64_t sentMs = ClockMilliseconds();
        const std::int64_t sentUs = platform::Clock().NowUs();
        WriteBytes(frame.data(), int(frame.size()));
        const int answer = sent++ < 2
                               ? AwaitRecordAnswer({'O', 'W', 'P', KernelStarted},
                                                   WaitAfterCrossing(sentUs, crossingUs, RecordAnswerMs))
                               : AwaitByte({'O', 'W', 'P', KernelStarted},
                                           WaitAfterCrossing(sentUs, crossingUs, EndAnswerMs));
        // Begun before the end record can have crossed the line, an "O" answers a record sent before.
        const bool early = BeforeCrossing(sentUs, crossingUs);
        const bool late = answer >= 0 && ClockMilliseconds() > sentMs + crossingMs + PromptAnswerMs;
        FRecordDoubt |= late;
        ProcessMessages();
        // An end record answered late after noise in the pass: the "O" may be an older answer come again,
        // over a kernel that never took the end. After noise beside an answer, so may an "O" at any moment
        // its own could come: nothing tells them apart.
        if (answer == 'O' && ((late && FRecordNoise) || FRecordNoiseBesideAnswer))
            return raLate;
        if (answer == 'W' || answer == 'P' || answer == KernelStarted || (answer == 'O' && early))
            return raLate;
        answered = answer == 'O';
        answeredLate = late;
        answeredAtMs = ClockMilliseconds();
    }
    if (Aborted())
        return raAborted;
    // A kernel that never answered the end record was never told the section ended: one that lost a byte
    // of it takes the next copy's first bytes in their place and is misframed by every copy after it.
    if (!answered)
        return raNotReceived;
    // Once anything went out again, answers to it may still come, as late as the slowest answer this run
    // waited for: a data record's may not. An "O" later than a kernel's prompt answer may be an older answer
    // come again: then nothing more may follow. Only a kernel that starts over after any doubt may answer
    // the end record past its wait, behind its copies: it answers each in turn, so an answer owed to one
    // comes right behind the one before it, however long the link held the first. Any other answer owed is
    // one the copies did not need: an older answer come again.
    if (FRecordsSentAgain || sent > 1 || answeredLate) {
        int answersOwed = sent - 1;
        const int listenMs = int(FLongestAnswerMs) + AnswerSettleMs;
        for (int answer = AwaitRecordByte({'O', 'W', 'P', KernelStarted}, listenMs); answer >= 0;
             answer = AwaitRecordByte({'O', 'W', 'P', KernelStarted}, listenMs)) {
            if (answer != 'O' || answersOwed-- == 0 || ClockMilliseconds() > answeredAtMs + PromptAnswerMs ||
                !plan.Restartable)
                return raLate;
            answeredAtMs = ClockMilliseconds();
        }
        if (Aborted())
            return raAborted;
        // Past the first copy's wait, one late answer alone is no longer the end record's: a kernel that
        // took it that late took its copies too, and answers each. A lone "O" may be an older answer come
        // again, over a kernel that never took the end.
        if (sent > 2 && answersOwed > 0)
            return raLate;
        // Noise after a late answer leaves the pass as doubtful as noise before it.
        if (answeredLate && FRecordNoise)
            return raLate;
    }
    return FCopySentOnSilence && FRecordDoubt ? raLate : raWritten;
}
