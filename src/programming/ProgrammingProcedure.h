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
#include <vector>

class IBluetooth;

// A kernel command's data on the way out and its answer on the way back (from the answer's length field on).
using TKernelBuffer = std::array<std::uint8_t, 1100>;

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
    std::uint8_t KernelCommand(std::uint8_t command, std::uint16_t length, int timeoutMs,
                               TKernelBuffer& buffer);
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
    // Logo over the serial line, gas bench, memory protocol.
    bool ProgramLogoSerial(bool report);
    bool ProgramGasBench(bool probe, bool report);
    bool WriteMemoryImage(bool report, bool skipHandshake);
    bool ProgramDualProtocol(bool report);
    // Section n of the firmware file: its data must lie inside the file (else message 2 under the
    // reporting rule). ReadSectionImage loads it whole into ImageData and ImageLength.
    bool SectionInFile(int section, int headerSize, bool report);
    bool SeekSection(int section, int headerSize, bool report);
    bool ReadSectionImage(int section, bool report);
    // Reads count bytes at the file's position; what lies past the end of the file goes out as erased
    // flash (0xFF).
    static void ReadPadded(std::FILE* file, std::uint8_t* buffer, int count);

    // The cable's radio module.
    bool ConnectCableModule(IBluetooth*& adapter, std::uint8_t moduleType);

    std::uint8_t MessageCode = 0;
    std::uint8_t StatusCode = 0;
    std::uint8_t ProgressPercent = 0;
    std::uint32_t TimerStart = 0;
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
    bool RunCableModulePath();
    // The testers that keep their service data in the firmware: the stamped image, or false to end the run.
    bool StampServiceData(std::vector<std::uint8_t>& image);
    bool RunStampedRecords(bool typed);
    bool RunJX4600();
    // A region, then the section writer over the same section; a memory card instead when allowed.
    bool RunRegionThenSection(int regionType, int sectionType, bool cardAllowed);

    bool FReported = false;
};
