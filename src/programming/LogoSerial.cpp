// The tester's logo record written into its memory at 0x3E00000 through the kernel command frames.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <cstring>

namespace {

// Sends the logo record to the device over the serial line at 9600 baud. Command 18 must succeed
// first, then command 26 is repeated until its reply shows a card, and only then is the record
// fetched, cut into 1024-byte blocks and handed to WriteKernelBlocks. One buffer takes the replies
// in turn, so the card test judges the latest one.
constexpr std::uint32_t LogoAddress = 0x3E00000;
constexpr int BlockSize = 1024;

bool CardPresent(const TKernelBuffer& buffer) {
    return buffer[2] == 1 || buffer[2] == 2;
}

} // namespace

bool ProgrammingProcedure::ProgramLogoSerial(bool report) {
    SetStatusCode(2);
    SetProgress(0);
    SetDefaultTimeouts();
    SetBaud(br9600);
    TKernelBuffer buffer{};
    if (KernelCommand(18, 0, 3000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    SetProgress(0);
    SetStatusCode(3);
    if (KernelCommand(26, 0, 3000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    if (!CardPresent(buffer)) {
        frmMain->ShowDevicePrompt(7);
        frmMain->SetDevicePromptResult(dpWaiting);
        while (!CardPresent(buffer) && frmMain->DevicePromptResult() != dpAbort) {
            ProcessMessages();
            if (Aborted()) {
                frmMain->CloseDevicePrompt();
                return false;
            }
            if (KernelCommand(26, 0, 3000, buffer) != 0) {
                Report(report, 13);
                frmMain->CloseDevicePrompt();
                return false;
            }
        }
        frmMain->CloseDevicePrompt();
        // The loop also ends when the prompt is aborted, so the card is tested again; a card in
        // the last reply wins over the abort.
        if (!CardPresent(buffer)) {
            KernelCommand(19, 0, 3000, buffer);
            Report(report, 13);
            return false;
        }
    }
    SetStatusCode(6);
    std::vector<std::uint8_t> record;
    if (!LogoRecord(record)) {
        Report(report, 2);
        return false;
    }
    const int logoLength = int(record.size()) - 32;
    // One block is added even to an exact multiple: 1500 bytes give 2 blocks with 548 filler
    // bytes, and 1024 bytes give 2, the second all filler.
    const int blocks = int(record.size()) / BlockSize + 1;
    // The last block's bytes beyond the record go out as erased flash.
    record.resize(std::size_t(blocks) * BlockSize, 0xFF);
    std::vector<TKernelBuffer> frames(std::size_t(blocks), TKernelBuffer{});
    for (std::size_t block = 0; block < frames.size(); ++block) {
        PutAddress(frames[block], LogoAddress + std::uint32_t(block * BlockSize));
        std::memcpy(frames[block].data() + 4, record.data() + block * BlockSize, BlockSize);
    }
    return WriteKernelBlocks(frames, report, [&](int block) {
        // 102400 is BlockSize times 100: block 5 of a 10240-byte logo gives 50. The cap is needed
        // because the blocks cover more than logoLength.
        if (logoLength > 0)
            SetProgress(std::uint8_t(std::min(100, block * 102400 / logoLength)));
    });
}
