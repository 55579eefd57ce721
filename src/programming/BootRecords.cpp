// Boot-mode download of the kernel and the record writers that hand a section to it.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The first 32 bytes of the end record.
constexpr char EndRecordText[] = "EOP - Do Sign orVORTSEK aabbccdd";
static_assert(sizeof EndRecordText - 1 == 32);

constexpr std::int32_t MaxRecordSection = 0x40000;
// The staged kernel starts over this often at most after a record nobody answered, or one whose answers left
// doubt.
constexpr int StagedDoubtRestarts = 3;

} // namespace

bool ProgrammingProcedure::SendKernel(bool report, bool rewind) {
    std::FILE* kernel = frmMain->KernelFile;
    const std::int32_t size = frmMain->KernelSize;
    // Its length goes out in 16 bits.
    if (!kernel || size <= 0 || size > 0xFFFF) {
        Report(report, 7);
        return false;
    }
    if (rewind)
        std::fseek(kernel, 0, SEEK_SET);
    // A kernel that yields less than it holds (cut, or on a failing medium) never goes out padded.
    std::vector<std::uint8_t> body(std::size_t(size), 0);
    if (std::fread(body.data(), 1, body.size(), kernel) != body.size()) {
        Report(report, 7);
        return false;
    }
    for (std::uint8_t byte : {std::uint8_t(size >> 8), std::uint8_t(size)})
        if (SyncByte(byte, byte, report, 2500, false) != 0)
            return false;
    for (std::int32_t i = 0; i < size; ++i) {
        if (SyncByte(body[std::size_t(i)], body[std::size_t(i)], report, 1000, false) != 0)
            return false;
        SetProgress(std::uint8_t((i + 1) * 100 / size));
    }
    return true;
}

bool ProgrammingProcedure::BootDownload(bool report, bool staged) {
    if (SyncByte(0x00, 0x00, report, 10000, true) != 0)
        return false;
    if (!staged)
        SetStatusCode(4);
    WriteByte(0x55);
    if (AwaitByteInPasses({0xAA}, 200, 100) < 0) {
        Report(report, staged ? 15 : 11);
        return false;
    }
    if (!staged) {
        SetStatusCode(5);
        if (!Pause(500))
            return false;
    }
    SetStatusCode(7);
    if (!SendKernel(report, staged))
        return false;
    // The staged writer's caller closes the kernel itself.
    if (!staged)
        frmMain->CloseKernelFile();
    SetReadTotalConstant(100);
    if (AwaitByteInPasses({0xAA}, 40, 0) < 0) {
        Report(report, 8);
        return false;
    }
    SetStatusCode(8);
    return true;
}

ProgrammingProcedure::TRecordAnswer
ProgrammingProcedure::TransferRecords(const TRecordPlan& plan, bool report, int section,
                                      const std::vector<std::uint8_t>* image, TTransferRun run) {
    const std::int32_t length = section >= 0 && section < MaxSections ? frmMain->SectionLength[section] : -1;
    if (length > MaxRecordSection) {
        Report(report, 3);
        return raFailed;
    }
    const std::size_t records =
        length > 0 ? (std::size_t(length) + plan.RecordSize - 1) / plan.RecordSize : 0;
    if (image ? length < 0 || image->size() < records * plan.RecordSize : !SeekSection(section, report)) {
        if (image)
            Report(report, 2);
        return raFailed;
    }
    SetBaud(plan.RecordBaud);
    SetStatusCode(6);
    FRecordsSentAgain = run == trRestarted;
    FCopySentOnSilence = false;
    FRecordDoubt = false;
    FRecordNoise = false;
    FRecordNoiseBesideAnswer = false;
    // Answers to records sent before a restart may still come.
    if (run != trRestarted)
        FLongestAnswerMs = 0;
    // Erased flash where an empty section leaves the end record's tail undefined.
    std::vector<std::uint8_t> record(std::size_t(plan.RecordSize), 0xFF);
    for (std::int32_t offset = 0; offset < length; offset += plan.RecordSize) {
        if (image)
            std::copy_n(image->begin() + offset, plan.RecordSize, record.begin());
        else
            ReadData(record.data(), plan.RecordSize);
        const TRecordAnswer answer = SendRecord(record, plan);
        if (answer == raNotReceived)
            Report(report, 14);
        if (answer != raWritten)
            return answer == raNotWritten || answer == raUnanswered || answer == raLate ? answer : raFailed;
        SetProgress(
            std::uint8_t(std::min<std::int64_t>(100, std::int64_t(offset + plan.RecordSize) * 100 / length)));
    }
    // After noise in the pass (noise beside an answer among it) no answer of the end record can be trusted
    // (see SendEndRecord), nor after a "W" that came without its "O", which may still be on its way: a kernel
    // that can start over from the first record does so while the end has not gone out.
    if (plan.Restartable && FRecordNoise)
        return raLate;
    // The end record: the text, then (in long records) a zero and the tail of the last data record.
    std::memcpy(record.data(), EndRecordText, 32);
    if (plan.RecordSize > 32)
        record[32] = 0x00;
    // Nothing starts over once the end record went out: the kernel may have ended.
    const TRecordAnswer end = SendEndRecord(record, plan);
    if (end == raNotReceived)
        Report(report, 14);
    ReportLateAnswer(end);
    return end == raWritten ? raWritten : raFailed;
}

void ProgrammingProcedure::ReportLateAnswer(TRecordAnswer answer) {
    // Whatever the caller's report: the device holds an image that is not the file's.
    if (answer == raLate)
        Report(true, MessageAnsweredLate);
}

void ProgrammingProcedure::StartBootRun(int bootBaud) {
    SetStatusCode(2);
    SetProgress(0);
    SetDefaultTimeouts();
    SetBaud(bootBaud);
}

bool ProgrammingProcedure::ProgramBootRecords(bool report, int section,
                                              const std::vector<std::uint8_t>* image) {
    StartBootRun(br9600);
    if (!BootDownload(report, false) || !Pause(500))
        return false;
    const TRecordAnswer answer = TransferRecords({32, false, br38400, false}, report, section, image);
    if (answer == raNotWritten)
        Report(report, 12);
    ReportLateAnswer(answer);
    return answer == raWritten;
}

bool ProgrammingProcedure::ProgramBootRecordsTyped(bool report, int section, int type,
                                                   const std::vector<std::uint8_t>* image) {
    const bool slow = type == 7;
    StartBootRun(slow ? br4800 : br9600);
    if (!BootDownload(report, false) || !Pause(500))
        return false;
    const TRecordPlan plan{128, true, slow ? br9600 : br38400, false};
    TRecordAnswer answer = TransferRecords(plan, report, section, image);
    // Type 10 starts over once: its kernel announces itself again and takes the records from the first.
    if (answer == raNotWritten && type == 10 && !Aborted()) {
        if (AwaitByteInPasses({0xAA}, 200, 100) < 0) {
            Report(report, 11);
            return false;
        }
        SetStatusCode(5);
        if (!Pause(500))
            return false;
        answer = TransferRecords(plan, report, section, image, trRestarted);
    }
    if (answer == raNotWritten)
        Report(report, 12);
    ReportLateAnswer(answer);
    return answer == raWritten;
}

bool ProgrammingProcedure::StartStagedKernel(bool report, bool restart) {
    SetBaud(br38400);
    // A kernel still inside a record that lost a byte on the way counts a restart's 0x55 as that record's
    // last byte, finds a wrong sum and says nothing; a second 0x55 finds it between records. Only silence
    // sends it: a kernel slow to answer the first must not start twice.
    int answer = -1;
    for (int sent = 0; sent < (restart ? 2 : 1) && answer < 0 && !Aborted(); ++sent) {
        WriteByte(0x55);
        answer = AwaitByteInPasses({0xAA, 0xFF}, 200, 100);
    }
    if (answer != 0xAA) {
        Report(report, 11);
        return false;
    }
    SetStatusCode(5);
    return Pause(500);
}

bool ProgrammingProcedure::ProgramBootRecordsStaged(bool report, int section, int type,
                                                    const std::vector<std::uint8_t>* image) {
    SetStatusCode(2);
    SetProgress(0);
    // The running firmware is sent back to its boot loader first.
    SetBaud(br9600);
    if (type == 12) {
        TKernelBuffer buffer{};
        for (int attempt = 0; attempt < 10; ++attempt) {
            const bool connected = KernelCommand(16, 0, 1000, buffer) == 0;
            ProcessMessages();
            if (Aborted())
                return false;
            if (connected)
                break;
        }
        if (!Pause(2000))
            return false;
        SetBaud(br9600);
    }
    SendFirmwareFrame(99, 0, 200, nullptr);
    SetDefaultTimeouts();
    SetBaud(br9600);
    if (!BootDownload(report, true) || !Pause(500) || !StartStagedKernel(report, false))
        return false;
    const TRecordPlan plan{128, true, br38400, true};
    // The kernel starts over from the first record after a record that was not written, once, and after
    // one that nothing answered or whose answers left doubt, a few times: sent again, that record would go
    // in twice if only its answers had been lost or late. So no record is ever sent twice in a pass.
    bool writeRestarted = false;
    int doubtRestarts = 0;
    TRecordAnswer answer = TransferRecords(plan, report, section, image);
    auto mayRestart = [&] {
        if (Aborted())
            return false;
        if (answer == raNotWritten)
            return !std::exchange(writeRestarted, true);
        return (answer == raUnanswered || answer == raLate) && doubtRestarts++ < StagedDoubtRestarts;
    };
    while (mayRestart()) {
        if (!StartStagedKernel(report, true))
            return false;
        answer = TransferRecords(plan, report, section, image, trRestarted);
    }
    if (answer == raNotWritten)
        Report(report, 12);
    if (answer == raUnanswered)
        Report(report, 14);
    ReportLateAnswer(answer);
    return answer == raWritten;
}
