// One programming run: the operator's connection instructions, then the device family's routine that
// brings the device into programming mode and writes its flash, reporting status, progress and errors to the
// main window (frmMain). The main window creates one object per run, calls Execute on the GUI thread, reads
// Succeeded and deletes it; the thread itself is never started.
//
// Rules every routine keeps:
//  - report: a failure is shown (SetMessageCode) only when report is set and no abort was asked for, so an
//    aborted run ends silently; the routine then answers false.
//  - every wait handles the window's events and has a deadline; the waits that end on abort look at
//    frmMain->AbortRequested in every pass.
//  - routines drive frmMain->Comm directly and set its rates and time-outs themselves.
#pragma once

#include "framework/Thread.h"
#include "programming/ProgrammingHost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class IBluetooth;

// A kernel command's data on the way out and its answer on the way back (from the answer's length field on).
using TKernelBuffer = std::array<std::uint8_t, 1100>;
// The kernel layer's answer for a missing, malformed or unexpected answer (and for Abort).
constexpr std::uint8_t KernelFailed = 113;
// Passes over the blocks of an image whose answers carry no block number, until one goes without doubt.
constexpr int MostWritePasses = 4;
// The device answered a record late after it had been sent again: it must be programmed once more.
constexpr std::uint8_t MessageAnsweredLate = 26;

class ProgrammingProcedure : public TThread {
public:
    explicit ProgrammingProcedure(bool CreateSuspended);
    ~ProgrammingProcedure() override;

    // The whole run; sets Succeeded.
    void Execute() override;

    void SetMessageCode(std::uint8_t code);
    void SetStatusCode(std::uint8_t code);
    // Only a changed value reaches the progress bar.
    void SetProgress(std::uint8_t percent);
    // The pattern's first occurrence in data[0..count-1], searched from the start (forward) or the end.
    static const std::uint8_t* FindPattern(const std::uint8_t* data, int count, bool forward, int length,
                                           const std::uint8_t* pattern);
    void StartTimer(std::uint32_t ms);
    bool TimerExpired() const;

    // Boot-mode download and record transfer.
    int SyncByte(std::uint8_t send, std::uint8_t expect, bool report, int timeoutMs, bool repeat);
    bool ProgramBootRecords(bool report, int section, const std::vector<std::uint8_t>* image);
    bool ProgramBootRecordsTyped(bool report, int section, int type, const std::vector<std::uint8_t>* image);
    bool ProgramBootRecordsStaged(bool report, int section, int type, const std::vector<std::uint8_t>* image);
    bool ProgramAckedBlocks(bool report);
    int ProbeProcessor(bool askFirmware, bool report);
    bool ProgramProbed(bool report);

    // Kernel command frames.
    bool SendKernelFrame(std::uint8_t command, std::uint16_t length, const std::uint8_t* data);
    std::uint8_t ReceiveKernelFrame(std::uint8_t command, TKernelBuffer& reply, int timeoutMs);
    // The answer received so far, in a buffer of the given capacity: 0 while incomplete, -1 when it can no
    // longer be a frame (more bytes than the frame holds, a frame the buffer cannot hold), else the frame's
    // length with its status (KernelFailed for a wrong echo or an unknown status).
    static int KernelAnswerLength(const std::uint8_t* bytes, int count, int capacity, std::uint8_t command,
                                  std::uint8_t& status);
    std::uint8_t KernelCommand(std::uint8_t command, std::uint16_t length, int timeoutMs,
                               TKernelBuffer& buffer, int attempts = 3);
    std::uint8_t PollKernelStatus(TKernelBuffer& buffer, int timeoutMs);
    std::uint8_t KernelCommandWait(std::uint8_t command, std::uint16_t length, int timeoutMs,
                                   TKernelBuffer& buffer);
    bool ProgramKernelSection(bool report, int section, int type);

    // Block protocol and region programming.
    bool SendFirmwareFrame(std::uint8_t command, std::uint8_t length, int waitMs, const std::uint8_t* data);
    bool WriteBlockImage(bool report, bool skipHandshake);
    bool ProgramAllSections();
    bool ProgramRegion(bool report, int section, int type);
    bool ProgramBlockThenBoot();
    bool ProgramRegionThenBoot();
    // Memory cards.
    bool WriteCardImage(bool report, std::uint8_t section);
    bool WriteCardLogo(bool report);
    // Writes the data from the start sector with the bytes of each word exchanged, then reads it back.
    bool WriteCardSectors(int start, const std::uint8_t* data, int length);
    // Logo over the serial line, gas bench, memory protocol.
    bool ProgramLogoSerial(bool report);
    bool ProgramGasBench(bool probe, bool report);
    // 0 the kernel answered "S", 1 "I", 4 no or another answer, 5 the download failed.
    int DownloadBenchKernel(bool report);
    bool WriteMemoryImage(bool report, bool skipHandshake);
    bool ProgramDualProtocol(bool report);
    // Section n of the firmware file as the run's preparation read it (frmMain->ProData): its data must lie
    // inside the file (else message 2 under the reporting rule). SeekSection sets the read position to its
    // first data byte; ReadSectionImage loads it whole into ImageData and ImageLength.
    bool SectionInFile(int section, bool report);
    bool SeekSection(int section, bool report);
    bool ReadSectionImage(int section, bool report);
    // Reads count bytes of the file from the read position on; what lies past the end of the file goes out
    // as erased flash (0xFF).
    void SeekData(std::int64_t offset);
    void ReadData(std::uint8_t* buffer, int count);
    // Every routine finds a section's data after the header of the section's own type (32 bytes for "A",
    // 27 for "B"), whatever type the file's other sections have. The offset is for a section in the file.
    int SectionHeaderSize(int section);
    std::int64_t SectionDataOffset(int section);

    // The cable's radio module.
    bool ConnectCableModule(IBluetooth*& adapter, std::uint8_t moduleType);
    // Once the cable's module has restarted as the instrument's master: the instrument through the link, as
    // over a wire at 57600 baud. True: the run got under way (its result in Succeeded).
    bool ProgramOverCableLink();

    std::uint8_t MessageCode = 0;
    std::uint8_t StatusCode = 0;
    std::uint8_t ProgressPercent = 0;
    std::int64_t TimerStart = 0;
    std::uint32_t TimerLength = 0;
    std::int32_t ImageLength = 0;
    std::vector<std::uint8_t> ImageData;
    bool Succeeded = false;
    IBluetooth* Adapter = nullptr;

private:
    // Shows the code under the reporting rule.
    void Report(bool report, std::uint8_t code);
    bool Aborted() const { return frmMain->AbortRequested; }
    // Read interval -1, read total 0 × n + 0, write total 100 × n + 0: a read answers at once with what
    // has arrived.
    void SetDefaultTimeouts();
    void SetReadTotalConstant(std::int32_t ms);
    void SetBaud(int baudIndex);
    // The port's rate index of a baud group item: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200, others 9600.
    static int BaudOfItem(int item);
    // The least time that bytes take to cross a line of that rate: ten bits a byte, with room for an adapter
    // whose rate is a few percent fast. An answer begun sooner answers something sent before them.
    static std::int64_t ShortestCrossingUs(std::int64_t bytes, int rate);
    // Input already there while a frame sent at sentUs cannot have crossed the line yet: it answers something
    // sent before. A port whose write returns only once the bytes have left hides when it came; one looked
    // at only after the crossing (a write that returned late, a busy machine) may be the frame's own.
    // Counted to the microsecond: a short frame crosses in a few milliseconds.
    bool AnsweredBeforeCrossing(std::int64_t sentUs, std::int64_t crossingUs);
    static bool BeforeCrossing(std::int64_t sentUs, std::int64_t crossingUs);
    // Whether a write of bytes at rate, begun at sentUs, returned no later than they take to leave and a
    // little more. Then input already waiting came during the write: on a port whose write returns once the
    // bytes have left, it answers a frame sent before. After a write that returned later (a busy machine),
    // the frame's own answer may be waiting.
    static bool WriteReturnedOnTime(std::int64_t sentUs, std::int64_t bytes, int rate);
    // A kernel command's 4-byte big-endian address at the start of its data.
    static void PutAddress(TKernelBuffer& buffer, std::uint32_t address);
    // Up to attempts connect commands (16), pumping messages after each; false when none was answered or
    // Abort came.
    bool ConnectKernel(int attempts, int timeoutMs);
    // One read of up to count bytes under the time-outs in force.
    int ReadBytes(std::uint8_t* buffer, int count);
    bool ReadByte(std::uint8_t& byte);
    void WriteBytes(const std::uint8_t* bytes, int count);
    void WriteByte(std::uint8_t byte);

    // Runs the row's instructions; false when the operator did not press OK.
    bool ShowInstructionSet(char set);
    // The row of the device code: true when a routine ran (its result in Succeeded), false when the run
    // ended before (no row, a dialog cancelled).
    bool Dispatch(const AnsiString& code);
    bool RunConnectionChoice();
    // The Bluetooth cable: true when the run got under way (its result in Succeeded), false when the
    // operator went back.
    bool RunCableModulePath();
    bool ProgramThroughCable(const AnsiString& port);
    // Waits for the cable's link (its CTS line dropping) or the end of the link's time; false on Abort.
    bool AwaitCableLink();
    // An adapter for the cable's port whose waits end on the window's Abort.
    IBluetooth* NewCableAdapter(bool ezurio, const AnsiString& port);
    // The testers that keep their service data in the firmware: the stamped image, or false to end the run.
    bool StampServiceData(std::vector<std::uint8_t>& image);
    bool RunStampedRecords(bool typed);
    bool RunJX4600();
    // A region, then the section writer over the same section; a memory card instead when allowed.
    bool RunRegionThenSection(int regionType, int sectionType, bool cardAllowed);

    // Waits for one of the wanted bytes, reading under the time-outs in force: until timeoutMs pass, or
    // for a number of passes each starting with a pause. Answers the byte, or -1 (time up or Abort).
    int AwaitByte(std::initializer_list<std::uint8_t> wanted, int timeoutMs);
    int AwaitByteInPasses(std::initializer_list<std::uint8_t> wanted, int passes, int pauseMs);
    // A fixed pause that Abort cuts short; false when aborted.
    bool Pause(int ms);

    // Boot download: sync, start, the kernel byte by byte with echoes, the kernel's announcement.
    void StartBootRun(int bootBaud);
    bool SendKernel(bool report, bool rewind);
    bool BootDownload(bool report, bool staged);
    // restart: the kernel may be inside a record that lost a byte on the way.
    bool StartStagedKernel(bool report, bool restart);
    // raLate: an answer came that answers no record sent, or one that cannot be told from such an answer; the
    // device may hold records more often than sent. raNotReceived: a record or the end record was not
    // answered, or a second record of the pass needed a copy after silence. raUnanswered: nothing answered a
    // record's first copy, in a transfer that starts over rather than send it again.
    enum TRecordAnswer { raWritten, raNotReceived, raNotWritten, raAborted, raFailed, raLate, raUnanswered };
    // The first pass of a transfer, or one after the kernel started over.
    enum TTransferRun { trOnce, trRestarted };
    struct TRecordPlan {
        int RecordSize;
        bool PEndsWrite; // a "P" ends the wait for "W"
        int RecordBaud;
        // The kernel can start over from the first record: a record nobody answered is not sent again.
        bool Restartable;
    };
    // A record and its answers, and the end record: each answer wait is followed by a settle wait for a late
    // answer before anything goes out again; raLate when an answer came that no record was waiting for, or
    // one that cannot be told from such an answer. A restartable plan's record that nobody answered is not
    // sent again (raUnanswered). Only a restartable plan's kernel may answer the end record later than its
    // wait, behind its copies.
    TRecordAnswer SendRecord(const std::vector<std::uint8_t>& record, const TRecordPlan& plan);
    TRecordAnswer SendEndRecord(const std::vector<std::uint8_t>& record, const TRecordPlan& plan);
    int AwaitRecordAnswer(std::initializer_list<std::uint8_t> wanted, int waitMs);
    // As AwaitByte, reading only what is waiting; a byte that is not wanted leaves the pass in doubt.
    int AwaitRecordByte(std::initializer_list<std::uint8_t> wanted, int waitMs);
    // The wait left for an answer that is due waitMs after a frame sent at sentUs has crossed the line.
    int WaitAfterCrossing(std::int64_t sentUs, std::int64_t crossingUs, int waitMs);
    // An answer already on the line before a record goes out: it answers none that was sent.
    bool AnswerWithoutRecord();
    void ReportLateAnswer(TRecordAnswer answer);
    // The section's records and the end record, from the first record (again, when restarted); raNotWritten
    // when a record's "W" did not come, raLate (left to the caller to report or start over from) when a data
    // record's answers left doubt. Doubt at the end record is reported here: nothing starts over after it.
    TRecordAnswer TransferRecords(const TRecordPlan& plan, bool report, int section,
                                  const std::vector<std::uint8_t>* image, TTransferRun run = trOnce);
    // What a wait for the answer to a block heard: the answer that the block was taken, or one that it was
    // not (refused, garbled, cut short).
    enum TAnswerHeard { ahNone, ahTaken, ahRefused };
    // An answer and the moment its first byte was seen.
    struct TAnswerAt {
        TAnswerHeard Heard = ahNone;
        std::int64_t AtMs = 0;
        // Bytes that were no part of the answer came before it: noise, or an answer cut short.
        bool Noise = false;
    };
    // Answers as late as this after their wait still come before anything is sent again.
    static constexpr int AnswerSettleMs = 1500;
    // The acknowledged blocks of the 9400 family.
    bool AckedExchange(const std::uint8_t* bytes, int count, std::uint8_t expect, int pauseMs, bool required);
    // The next answer byte, past line noise; false when none came.
    bool ReadAckedAnswer(std::uint8_t& answer);

    // The kernel section writer's prompts: the device's sync under prompt page 9, and the memory card.
    bool WaitForKernelPrompt(int page);
    bool AwaitCard(int type, bool report, TKernelBuffer& buffer);

    // Empties both queues before a frame; kernel frames after a copy's answer. Waits first until the last
    // bytes written have surely left: a purge drops what a port has not sent yet, and a frame answered early
    // (an older answer taken for its own) would reach the device cut, with the next frame's start behind it.
    void ClearPort();
    // passes of {pause, Abort check, read one byte if one came}: true once count bytes in a row equal answer,
    // the bytes before its first passed over; false when the passes run out or Abort came.
    bool AwaitAnswer(const std::uint8_t* answer, int count, int passes, int pauseMs);
    // The 5-byte answer to a block, begun within waitMs (an answer begun, within the settle wait); bytes
    // before its first byte (0x02) are line noise.
    TAnswerAt AwaitBlockAnswer(int waitMs);
    // The connect frame and its answer, which open a session of blocks.
    bool ConnectBlockSession();
    // The image's blocks, in passes until one goes without doubt; false when none did (message 12 under the
    // reporting rule) or Abort came.
    bool WriteImageBlocks(bool report);
    // One pass over every block, each sent once, until anything but its own answer in its own wait comes
    // (bpDoubtful); lastSentMs gets when the last block went out.
    enum TBlockPass { bpClean, bpDoubtful, bpAborted };
    TBlockPass WriteBlockPass(std::int64_t& lastSentMs);
    // Waits until nothing came for quietMs, dropping what came; an answer that came this late after the
    // frame sent at sentMs makes the line wait as long again, with the settle wait. False when the line never
    // went quiet or Abort came.
    bool AwaitQuietLine(std::int64_t quietMs, std::int64_t sentMs);
    // After a pass without doubt, the listen for one more answer: at least leastMs, and twice the longest an
    // answer of the pass took beyond its frame's crossing.
    static std::int64_t LastAnswerListenMs(std::int64_t passLongestMs, int leastMs);
    // The blocks of a kernel write (address and data each), through command 23 in passes until one goes
    // without doubt, then the end command (19), answered at once; progress(i) after block i. False when a
    // block failed or no pass went without doubt (message 12 under the reporting rule), or Abort came.
    bool WriteKernelBlocks(const std::vector<TKernelBuffer>& blocks, bool report,
                           const std::function<void(int)>& progress);
    // The region of a section that its first 1024 data bytes name: offsets at 76 and 92, or 92 and 108.
    bool ReadRegionBounds(int section, bool upper, std::int32_t& start, std::int32_t& end, bool report);
    bool SendRegionKernel(int section, int type, bool report);
    bool ProgramBlockRegion(int section);
    // The kernel connect after a block image, then the kernel section and the staged boot records.
    bool FinishThenBoot(int kernelSection);
    // Up to count bytes of the answer, collected within ms; the count that came.
    int CollectBytes(std::uint8_t* buffer, int count, int ms);
    // The same for an answer that begins with first: the bytes before it are line noise. firstAtUs, when
    // given, gets the moment the first byte was read.
    int CollectAnswer(std::uint8_t first, std::uint8_t* buffer, int count, int ms,
                      std::int64_t* firstAtUs = nullptr);
    // Whether an answer of the memory protocol is already waiting (the bytes before it are dropped as noise):
    // it answers no block that was sent.
    bool MemoryAnswerWaiting();
    // "Dati supplement.", the name field, the big-endian length and the logo file's bytes; false when the
    // file does not yield as many bytes as it holds.
    bool LogoRecord(std::vector<std::uint8_t>& record);
    // The greeting of a device being switched on, under prompt page 1; the programming text when it is known.
    bool AwaitGreeting(bool report);
    // One framed command to the bench firmware and its answer text; false when Abort came, except in the
    // closing exchanges, whose wait Abort does not end.
    bool BenchExchange(const char* command, std::uint8_t parameter, int waitMs, std::string& answer,
                       bool closing = false);
    // What the bench has said since the last exchange.
    std::string ReadBenchAnswer();
    // The bytes waiting at the port, read without waiting for more.
    std::string WaitingBytes();

    bool FReported = false;
    // A record of the transfer went out again, or the transfer started over: answers to the copies may
    // still come after the end record.
    bool FRecordsSentAgain = false;
    // The bench exchanges heard more than one whole answer to each frame (noise, or an answer late or twice),
    // or a refusal, or sent a frame again.
    bool FBenchNoise = false;
    // The bench frame sent last: the same frame again is a retry.
    std::string FBenchLastFrame;
    // A record of the pass went out again after its answer wait and settle wait passed in silence.
    bool FCopySentOnSilence = false;
    // Something amiss was heard in the pass: a byte no answer carries, an answer after its answer wait.
    bool FRecordDoubt = false;
    // Of those, what no answer held within its waits brings: a byte no answer carries, a "W" or "P" without
    // its "O".
    bool FRecordNoise = false;
    // Of those, a byte no answer carries beside a whole answer: no altered answer brings it. The bytes no
    // answer carries, counted over the run: a record's waits heard noise when the count moved.
    bool FRecordNoiseBesideAnswer = false;
    std::uint32_t FRecordNoiseBytes = 0;
    // Kernel commands since the last pass began: a copy went out, or an answer came that was not the
    // command's own (waiting before it, or sooner than it could cross the line); the longest an answer took
    // beyond its frame's crossing; when the last command went out.
    bool FKernelDoubt = false;
    std::int64_t FKernelPassLongestMs = 0;
    std::int64_t FKernelSentMs = 0;
    // When the last bytes written have left the port, at the rate and framing they were written with, and a
    // byte more.
    std::int64_t FOutputLeftUs = 0;
    // Input was already waiting when the last command's write returned.
    bool FKernelInputAfterWrite = false;
    // When the first byte of the last kernel answer received was read.
    std::int64_t FKernelAnswerAtUs = 0;
    // The last kernel command heard something that was not one whole answer: more than a frame (answers
    // glued), or part of one when its wait ended.
    bool FKernelAnswerGarbled = false;
    // The longest a record of the transfer waited from its first copy to the answer counted for it.
    std::int64_t FLongestAnswerMs = 0;
    // The read position in frmMain->ProData. Every routine sets it (SeekData, SeekSection) before it reads,
    // since where a section's data starts depends on its header's type.
    std::int64_t FDataPosition = 0;
};
