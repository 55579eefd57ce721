// Devices of one code come with one of several processors: a probe kernel names it, or the running
// firmware answers the block protocol, and the matching writer follows.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialTypes.h"

#include "utilfunctions/MessagePump.h"

namespace {

enum TProbe { prFirmware = 0, pr3337 = 1, pr2134A = 2, pr2134 = 3, prFailed = 4 };

} // namespace

// The firmware is asked first, since the boot download is needed only when it does not answer.
// Both start at 9600 baud; the downloaded kernel is then heard at 38400.
int ProgrammingProcedure::ProbeProcessor(bool askFirmware, bool report) {
    SetStatusCode(2);
    SetProgress(0);
    if (askFirmware) {
        SetDefaultTimeouts();
        SetBaud(br9600);
        const std::uint8_t start[] = {0x02, '2', 0x03};
        WriteBytes(start, sizeof start);
        if (SyncByte(0x05, 0x06, false, 2000, true) == 0)
            return prFirmware;
    }
    SetDefaultTimeouts();
    SetBaud(br9600);
    if (!BootDownload(report, false))
        return prFailed;
    SetBaud(br38400);
    SetReadTotalConstant(100);
    AnsiString answer;
    for (int pass = 0; pass < 50; ++pass) {
        ProcessMessages();
        if (Aborted())
            return prFailed;
        std::uint8_t byte = 0;
        // Printable bytes only collect. The names are searched for on a pass that brings a control
        // byte or nothing, so the text so far is judged at a break and not in the middle of a
        // name.
        if (ReadByte(byte) && byte > 31) {
            answer += char(byte);
            continue;
        }
        // The longer name first: "2134A" also contains "2134".
        if (answer.find("3337") != AnsiString::npos)
            return pr3337;
        if (answer.find("2134A") != AnsiString::npos)
            return pr2134A;
        if (answer.find("2134") != AnsiString::npos)
            return pr2134;
    }
    Report(report, 5);
    return prFailed;
}

// The firmware path writes section 2 as a block image. The kernel path opens the file for the
// processor found and sends section 0 for pr3337 or section 1 for both 2134 variants, so kernel
// and section must be changed together.
bool ProgrammingProcedure::ProgramProbed(bool report) {
    const int probe = ProbeProcessor(true, report);
    if (probe == prFailed)
        return false;
    if (probe == prFirmware) {
        SetStatusCode(3);
        if (!Pause(500) || !ReadSectionImage(2, report))
            return false;
        frmMain->SetBaudItemIndex(3);
        const bool result = WriteBlockImage(report, true);
        ImageData.clear();
        return result;
    }
    if (!frmMain->OpenKernelFile(probe == pr3337 ? "ZELBK380.dll" : "ZLB4926B.dll", report))
        return false;
    frmMain->SetBaudItemIndex(2);
    return ProgramBootRecords(report, probe == pr3337 ? 0 : 1, nullptr);
}
