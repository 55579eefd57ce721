// The record kernels' answers. A record carries no number: when the first copy of a record sent again was
// only answered late, the kernel takes the copy as the next record and the image shifts. So an answer wait
// that expires is followed by a settle wait for a late answer before the record goes out again, and every
// "O", "W" and "P" must answer the record waiting for it; one that answers none means that the kernel and
// the program disagree on where the image stands, and the run fails.
//
// Once a copy went out after silence, the answer that came may have been the first copy's, late; the copy's
// own then follows it (the kernel took the copy as a record of its own), so a settle wait after the record's
// answers hears it. Without it, a late answer counted for the copy leaves every later answer counted for the
// record after its own, and a refused record (which is not answered) evens the count again: the run would
// end over an image with one record twice and another missing.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int RecordAnswerMs = 500;
constexpr int EndAnswerMs = 100;
constexpr int Attempts = 10;

bool IsAnswer(std::uint8_t byte) {
    return byte == 'O' || byte == 'W' || byte == 'P';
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
    const int answer = AwaitByte(wanted, waitMs);
    return answer >= 0 || Aborted() ? answer : AwaitByte(wanted, AnswerSettleMs);
}

bool ProgrammingProcedure::AnswerWithoutRecord() {
    for (int waiting = frmMain->Comm->InputCount(); waiting > 0; waiting = frmMain->Comm->InputCount()) {
        std::uint8_t bytes[64];
        const int got = ReadBytes(bytes, std::min<int>(waiting, sizeof bytes));
        if (std::any_of(bytes, bytes + std::max(got, 0), IsAnswer))
            return true;
        if (got <= 0)
            break;
    }
    return false;
}

ProgrammingProcedure::TRecordAnswer ProgrammingProcedure::SendRecord(const std::vector<std::uint8_t>& record,
                                                                     const TRecordPlan& plan) {
    if (AnswerWithoutRecord())
        return raLate;
    const std::vector<std::uint8_t> frame = RecordFrame(record);
    const std::int64_t firstSentMs = ClockMilliseconds();
    bool received = false, written = false, notWritten = false, sentAgain = false;
    for (int attempt = 0; attempt < Attempts && !received; ++attempt) {
        ProcessMessages();
        if (Aborted())
            return raAborted;
        sentAgain = attempt > 0;
        FRecordsSentAgain |= sentAgain;
        WriteBytes(frame.data(), int(frame.size()));
        const int answer = plan.PEndsWrite ? AwaitRecordAnswer({'O', 'W', 'P'}, RecordAnswerMs)
                                           : AwaitRecordAnswer({'O', 'W'}, RecordAnswerMs);
        // A "W" (or, where it ends a write, a "P") says the record was received although its "O" was lost on
        // the way; sending it again would write it twice, or give a restarted kernel a wrong first record.
        written = answer == 'W';
        notWritten = answer == 'P';
        received = answer == 'O' || written || notWritten;
        // Nothing answered: the record may have gone in with both its answers lost on the way back, and a
        // copy would go in as the next record. A kernel that can start over from the first record does so.
        if (!received && plan.Restartable && !Aborted())
            return raUnanswered;
    }
    if (Aborted())
        return raAborted;
    if (!received)
        return raNotReceived;
    FLongestAnswerMs = std::max(FLongestAnswerMs, ClockMilliseconds() - firstSentMs);
    if (!written && !notWritten) {
        const int answer = plan.PEndsWrite ? AwaitRecordAnswer({'W', 'P', 'O'}, RecordAnswerMs)
                                           : AwaitRecordAnswer({'W', 'O'}, RecordAnswerMs);
        if (Aborted())
            return raAborted;
        // A second "O": the record went in twice.
        if (answer == 'O')
            return raLate;
        written = answer == 'W';
    }
    // A copy went out after silence: the answers counted may have been the first copy's, and the copy's own
    // are heard here, before anything else goes out.
    if (sentAgain && AwaitByte({'O', 'W', 'P'}, AnswerSettleMs) >= 0)
        return raLate;
    if (Aborted())
        return raAborted;
    return written ? raWritten : raNotWritten;
}

ProgrammingProcedure::TRecordAnswer
ProgrammingProcedure::SendEndRecord(const std::vector<std::uint8_t>& record) {
    if (AnswerWithoutRecord())
        return raLate;
    const std::vector<std::uint8_t> frame = RecordFrame(record);
    // Its answer is not needed (every data record is written already), but a "W" or "P" in its place
    // answers a data record that went in once more than it was sent. A copy of the end record cannot move
    // the image: only its first answer wait gets the settle wait, so that a kernel that never answers it
    // costs seconds, not tens of them.
    int sent = 0;
    bool answered = false;
    while (sent < Attempts && !answered && !Aborted()) {
        WriteBytes(frame.data(), int(frame.size()));
        const int answer = sent++ == 0 ? AwaitRecordAnswer({'O', 'W', 'P'}, EndAnswerMs)
                                       : AwaitByte({'O', 'W', 'P'}, EndAnswerMs);
        ProcessMessages();
        if (answer == 'W' || answer == 'P')
            return raLate;
        answered = answer == 'O';
    }
    if (Aborted())
        return raAborted;
    // Once anything went out again, answers to it may still be on their way: each end record sent may be
    // answered once, a data record not at all. A link that was slow on every answer may still be answering
    // copies as late as the slowest answer this run waited for.
    if (FRecordsSentAgain || sent > 1) {
        TAnswerLedger endRecords;
        for (int copy = 0; copy < sent; ++copy)
            endRecords.Sent(0);
        if (answered)
            endRecords.Heard(true, ClockMilliseconds());
        endRecords.Waited(FLongestAnswerMs);
        const bool settled = AnswersSettle(endRecords, [this](int ms) {
            const int answer = AwaitByte({'O', 'W', 'P'}, ms);
            return TAnswerAt{answer < 0 ? ahNone : answer == 'O' ? ahTaken : ahStray, ClockMilliseconds()};
        });
        if (Aborted())
            return raAborted;
        if (!settled)
            return raLate;
    }
    return raWritten;
}
