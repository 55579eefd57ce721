// Gas benches: boot-mode programming whose kernel names the bench's layout, then the bench firmware's framed
// ASCII protocol to identify it, and for one bench kind a further section sent byte by byte.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int BenchAnswerMax = 100;
constexpr int PrepareWaitMs = 4000;
// A prepare answered later than its wait is still given this long to come.
constexpr int PrepareSettleMs = 4000;
// Only the first prepare's answers are surely its own: a refusal heard after a second one may be the first's,
// repeated or late, while the bench took the second. So a prepare goes again once, after a refusal.
constexpr int PrepareAttempts = 2;
// What the started kernel says of its bench. Silence and any other byte are taken like "I": the bench must
// then name itself before the run counts as done.
enum : int { AnswerS = 0, AnswerI = 1, NoAnswer = 4, DownloadFailed = 5 };

// A read may hold a late answer to an earlier frame before the one awaited, so each answer in it, from
// the byte after the previous 0x03 to its own 0x03, is judged alone. It begins with the bench's 0x06 or its
// refusal 0x15: bytes before that are line noise, neither an answer nor a refusal. The answer to a command is
// the last whole one that carries the command's letters; empty when none came.
std::string AnswerTo(const std::string& text, const char* command) {
    std::string answer;
    for (std::size_t start = 0, end = text.find('\x03'); end != std::string::npos;
         start = end + 1, end = text.find('\x03', start)) {
        const std::size_t first = text.find_first_of("\x06\x15", start);
        const std::size_t begin = first < end ? first : start;
        const std::string frame = text.substr(begin, end + 1 - begin);
        if (frame.find(command) != std::string::npos)
            answer = frame;
    }
    return answer;
}

bool Accepted(const std::string& text, const char* command) {
    const std::string answer = AnswerTo(text, command);
    return !answer.empty() && answer.front() == 0x06;
}

// One answer alone, as the bench sends it: 0x06 or 0x15, printable text, 0x03. Anything else is line noise,
// an answer at another rate, or answers late or repeated.
bool OneWholeAnswer(const std::string& read) {
    return read.size() >= 2 && (read.front() == 0x06 || read.front() == 0x15) && read.back() == 0x03 &&
           std::all_of(read.begin() + 1, read.end() - 1, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool Contains(const std::string& answer, const char* name) {
    return answer.find(name) != std::string::npos;
}

} // namespace

bool ProgrammingProcedure::BenchExchange(const char* command, std::uint8_t parameter, int waitMs,
                                         std::string& answer, bool closing) {
    // 0x02, the address "1", the command, 0x17 and the parameter when there is one, the sum of the bytes from
    // the address on in two hex digits, 0x03.
    std::string body = std::string("1") + command;
    if (parameter)
        body += std::string("\x17") + char(parameter);
    unsigned sum = 0;
    for (char c : body)
        sum += std::uint8_t(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    const std::string frame = "\x02" + body + digits + "\x03";
    // Bytes before a frame went out answer none that was sent; a frame sent again is a retry, and after
    // records went again the run has had its one.
    FBenchNoise |= !WaitingBytes().empty() || frame == std::exchange(FBenchLastFrame, frame);
    ClearPort();
    WriteBytes(reinterpret_cast<const std::uint8_t*>(frame.data()), int(frame.size()));
    if (closing)
        WaitMilliseconds(std::uint32_t(waitMs));
    else if (!Pause(waitMs))
        return false;
    answer = ReadBenchAnswer();
    return true;
}

std::string ProgrammingProcedure::ReadBenchAnswer() {
    std::uint8_t bytes[BenchAnswerMax];
    const std::string answer(bytes, bytes + std::max(0, ReadBytes(bytes, BenchAnswerMax)));
    // A refusal is a retry even where nothing goes again: a bench that refused the identify may still have
    // named itself.
    FBenchNoise |= !answer.empty() && (!OneWholeAnswer(answer) || answer.front() == 0x15);
    return answer;
}

int ProgrammingProcedure::DownloadBenchKernel(bool report) {
    SetStatusCode(7);
    if (!SendKernel(report, false))
        return DownloadFailed;
    frmMain->CloseKernelFile();
    SetReadTotalConstant(100);
    if (AwaitByteInPasses({0xAA}, 40, 0) < 0) {
        if (Aborted())
            return NoAnswer;
        Report(report, 8);
        return DownloadFailed;
    }
    SetStatusCode(8);
    SetBaud(br38400);
    ClearPort();
    for (int pass = 0; pass < 50; ++pass) {
        ProcessMessages();
        if (Aborted())
            return NoAnswer;
        std::uint8_t byte = 0;
        if (ReadByte(byte))
            return byte == 'S' ? AnswerS : byte == 'I' ? AnswerI : NoAnswer;
        if (!Pause(100))
            return NoAnswer;
    }
    return NoAnswer;
}

bool ProgrammingProcedure::ProgramGasBench(bool probe, bool report) {
    const char* kernel = "WOTNK380.dll";
    if (probe) {
        const int processor = ProbeProcessor(false, report);
        if (processor == 2 || processor == 3)
            kernel = "WOTN4926.dll";
        else if (processor != 1)
            return false;
    }
    if (!frmMain->OpenKernelFile(kernel, report))
        return false;
    SetStatusCode(2);
    SetProgress(0);
    SetDefaultTimeouts();
    SetBaud(br9600);
    frmMain->Comm->Parity()->SetBits(prNone);
    frmMain->Comm->SetDataBits(dbEight);
    frmMain->Comm->SetStopBits(sbTwoStopBits);
    if (SyncByte(0x00, 0x00, report, 10000, true) != 0)
        return false;
    if (!Pause(1000))
        return false;
    SetStatusCode(4);
    WriteByte(0x55);
    if (AwaitByteInPasses({0xAA}, 200, 100) < 0) {
        Report(report, 11);
        return false;
    }
    SetStatusCode(5);
    if (!Pause(500))
        return false;
    const int answer = DownloadBenchKernel(report);
    if (answer == DownloadFailed || Aborted())
        return false;
    const bool shortLayout = answer == AnswerS;
    const int section = (std::string(kernel) == "WOTN4926.dll" ? 2 : 0) + (shortLayout ? 0 : 1);
    const TRecordAnswer records = TransferRecords({32, false, br38400, false}, report, section, nullptr);
    if (records == raNotWritten)
        Report(report, 12);
    ReportLateAnswer(records);
    if (records != raWritten)
        return false;
    // The records are written: the bench is named even when Abort comes now; only the extra section that a
    // bench may still need ends on Abort.
    WaitMilliseconds(2000);
    // The kernel answers nothing once it took the end record: an answer now is an older one come again, and
    // so may the end record's have been, over a kernel never told the end; or, once a record went out
    // again, it answers that copy later than the records' last listen, and the kernel may have taken the
    // copy as a record of its own. Later, at the bench's rate, such an answer is noise to the bench
    // exchanges.
    if (AnswerWithoutRecord()) {
        ReportLateAnswer(raLate);
        return false;
    }
    FBenchNoise = false;
    FBenchLastFrame.clear();
    SetBaud(br9600);
    frmMain->Comm->SetStopBits(sbTwoStopBits);
    std::string text;
    char kind = 0;
    if (!shortLayout) {
        for (int attempt = 0; attempt < 5 && !kind; ++attempt) {
            BenchExchange("ID", 0, 400, text, true);
            kind = Contains(text, "Velgotunt")                            ? 'A'
                   : Contains(text, "Velgowirga") || Accepted(text, "ID") ? 'B'
                                                                          : 0;
        }
    }
    bool programmed = shortLayout || kind == 'A';
    if (kind == 'B') {
        bool started = false, prepared = false;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            if (!BenchExchange("SM", 0x81, 400, text))
                return false;
            started = Accepted(text, "SM");
        }
        for (int attempt = 0; attempt < PrepareAttempts && started && !prepared; ++attempt) {
            if (!BenchExchange("SP", 'F', PrepareWaitMs, text))
                return false;
            // A prepared bench takes whatever follows as the section: a prepare sent again while the answer
            // to the first is still on its way would go in as the section's first bytes. Without an answer
            // to it (silence, or only a late answer to an earlier frame) the answer is given time to come,
            // and only a prepare the bench refused is sent again.
            if (AnswerTo(text, "SP").empty()) {
                if (!Pause(PrepareSettleMs))
                    return false;
                text += ReadBenchAnswer();
                if (AnswerTo(text, "SP").empty())
                    break;
            }
            prepared = Accepted(text, "SP");
        }
        if (!prepared) {
            Report(report, 17);
            return false;
        }
        const int extra = probe ? 4 : 2;
        if (!SeekSection(extra, report))
            return false;
        const std::int32_t length = frmMain->SectionLength[extra];
        for (std::int32_t i = 0; i < length; ++i) {
            std::uint8_t byte = 0xFF;
            ReadData(&byte, 1);
            WriteByte(byte);
            ProcessMessages();
            if (Aborted() && i + 1 < length)
                return false;
            SetProgress(std::uint8_t(std::int64_t(i) * 100 / length));
        }
        // The extra section went out whole: the bench is told so and named even when Abort came with its last
        // byte or comes now.
        WaitMilliseconds(4000);
        bool toldEnd = false;
        for (int attempt = 0; attempt < 5 && !toldEnd; ++attempt) {
            BenchExchange("SM", 0x80, 400, text, true);
            toldEnd = Accepted(text, "SM");
        }
        // A bench never told the section's end may name itself all the same, over a section it still
        // takes as unfinished.
        for (int attempt = 0; attempt < 5 && toldEnd && !programmed; ++attempt) {
            BenchExchange("ID", 0, 400, text, true);
            programmed = Accepted(text, "ID") && Contains(text, "Velgowirga");
        }
    }
    SetProgress(100);
    if (!programmed)
        Report(report, 6);
    else if (FRecordsSentAgain && FBenchNoise) {
        ReportLateAnswer(raLate);
        return false;
    }
    return programmed;
}
