// What a programming run needs of the main window: the open firmware file and its section table, the kernel
// and logo files, the serial port, the run's flags, and the window's ways of talking to the operator. The
// main window derives from it; tests put a host of their own in its place.
#pragma once

#include "programming/InstructionStep.h"
#include "rtl/Object.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class TSerialPort;
class TStringList;

constexpr int MaxSections = 5;
// The largest firmware file a run takes: the largest memory any device's firmware goes to, the tester's 64 MB
// (its logo area begins at 0x3E00000), with the header (at most 32 bytes) and the two trailing bytes of each
// section.
constexpr std::int64_t MaxProFileSize = 0x4000000 + MaxSections * (32 + 2);

// Answers of the device prompt window, which the procedure polls while it waits for the device or the card.
enum TDevicePromptResult : std::uint8_t {
    dpAbort = 3,
    dpWaiting = 4,
    dpOk = 5,
};

class TProgrammingHost {
public:
    virtual ~TProgrammingHost() = default;

    // The open firmware file: section 0's trimmed name, the section table, the file positioned by the run's
    // preparation at the first data byte of section 0.
    AnsiString DeviceCode;
    std::uint8_t SectionCount = 0;
    AnsiString SectionVersion[MaxSections];
    std::int32_t SectionLength[MaxSections] = {};
    std::int32_t SectionOffset[MaxSections] = {};
    std::int32_t HeaderSize = 27;
    std::int32_t Section0Length = 0;
    std::FILE* ProFile = nullptr;
    // The file's bytes as the run's preparation read them: the run writes these, whatever happens to the file
    // meanwhile.
    std::vector<std::uint8_t> ProData;
    // The boot kernel opened for the run, and the logo picture of the logo tool.
    std::FILE* KernelFile = nullptr;
    std::int32_t KernelSize = 0;
    std::FILE* LogoFile = nullptr;

    bool FixedBaud57600 = false;
    // Set by the Abort button; every wait of a run looks at it.
    bool AbortRequested = false;
    bool MemoryCardMode = false;
    std::int16_t MemoryCardDrive = -1;
    TSerialPort* Comm = nullptr;

    // The selected item of the baud rate group: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200.
    virtual int BaudItemIndex() const = 0;
    virtual void SetBaudItemIndex(int index) = 0;

    virtual void ShowMessageCode(std::uint8_t code) = 0;
    virtual void ShowStatus(std::uint8_t code) = 0;
    // The progress bar, 0 to 100.
    virtual void SetProgressPosition(double percent) = 0;

    // Plays the steps in the instruction window, modally; true when the operator pressed OK.
    virtual bool ShowInstructions(const std::vector<TInstructionStep>& steps) = 0;
    // The device prompt window: a page shown without blocking (the caller sets the result to dpWaiting and
    // polls it), or modally.
    virtual void ShowDevicePrompt(int page) = 0;
    virtual void ShowDevicePromptModal(int page) = 0;
    virtual std::uint8_t DevicePromptResult() const = 0;
    virtual void SetDevicePromptResult(std::uint8_t result) = 0;
    virtual void CloseDevicePrompt() = 0;
    // Asks how the device is connected; false when the operator went back without confirming.
    virtual bool ChooseConnection(std::int8_t& selection) = 0;
    // Asks which line of the list is meant (the radio modules found), under the title as it stands; false
    // when the operator went back without confirming.
    virtual bool ChooseFromList(TStringList* items, const AnsiString& title, int& index) = 0;

    // Reads ProFile whole into ProData; false (ProData empty) when there is no file, when it is larger than
    // MaxProFileSize (nothing is read then), or the read ended before the end the file had when it began (cut
    // short meanwhile, a read error).
    bool ReadProData();

    // Opens a kernel file of the program's folder into KernelFile and KernelSize; a missing file is reported
    // (with message 7 when report is set) and answers false.
    virtual bool OpenKernelFile(const AnsiString& name, bool report) = 0;
    void CloseKernelFile();
};

// The main window, as the programming engine reaches it.
extern TProgrammingHost* frmMain;
