// One section of the firmware file written through the kernel's command frames: connect, baud, open, card
// check, erase, 1024-byte blocks, a trailer block for some types, end.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialTypes.h"

#include "utilfunctions/MessagePump.h"

namespace {

constexpr int KernelBlock = 1024;
constexpr std::uint32_t TrailerAddress = 0x003F9C00;
// The trailer block carries this many bytes from the file, placed at its very end.
constexpr int TrailerTail = 64;

enum TKernelCommand : std::uint8_t {
    kcConnect = 16,
    kcOpen = 18,
    kcBaud = 20,
    kcErase = 22,
    kcCardCheck = 26,
};

bool WithTrailer(int type) {
    return type == 3 || type == 8;
}

} // namespace

// Tries at least one sync, then repeats until one succeeds, the run is aborted or the prompt gets
// an answer. The result is the sync alone, so one reached in the same round as the user's answer
// still counts.
bool ProgrammingProcedure::WaitForKernelPrompt(int page) {
    frmMain->ShowDevicePrompt(page);
    frmMain->SetDevicePromptResult(dpWaiting);
    bool synced = false;
    do {
        ProcessMessages();
        synced = SyncByte(0x08, 0x08, false, 1000, true) == 0;
    } while (!synced && !Aborted() && frmMain->DevicePromptResult() == dpWaiting);
    frmMain->CloseDevicePrompt();
    return synced;
}

bool ProgrammingProcedure::AwaitCard(int type, bool report, TKernelBuffer& buffer) {
    // An answer is copied from its length field on: buffer[0] and buffer[1] hold the length,
    // buffer[2] the first data byte. Each card check refills the buffer, so this lambda judges the
    // latest answer.
    auto present = [&] {
        return buffer[2] == 1 || buffer[2] == 2;
    };
    if (KernelCommand(kcCardCheck, 0, 3000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    if (present())
        return true;
    frmMain->ShowDevicePrompt(type == 1 ? 7 : type == 9 ? 11 : 5);
    frmMain->SetDevicePromptResult(dpWaiting);
    while (!present() && frmMain->DevicePromptResult() != dpAbort && !Aborted()) {
        ProcessMessages();
        if (KernelCommand(kcCardCheck, 0, 3000, buffer) != 0) {
            Report(report, 13);
            frmMain->CloseDevicePrompt();
            return false;
        }
    }
    frmMain->CloseDevicePrompt();
    return present();
}

bool ProgrammingProcedure::ProgramKernelSection(bool report, int section, int type) {
    SetStatusCode(2);
    SetProgress(0);
    SetDefaultTimeouts();
    SetBaud(type == 5 || type == 9 ? br115200 : br9600);
    if (WithTrailer(type)) {
        SetBaud(br115200);
        if (!WaitForKernelPrompt(9))
            return false;
    }
    if (!ConnectKernel(10, 3000)) {
        Report(report, 13);
        return false;
    }
    TKernelBuffer buffer{};
    if (type == 1 || type == 2 || type == 4) {
        const int item = frmMain->BaudItemIndex();
        // Type 4 sends the chosen item plus one, so item 0 goes out as 1; types 1 and 2 send 4 and
        // continue at 57600.
        buffer[0] = std::uint8_t(type == 4 ? item + 1 : 4);
        if (KernelCommand(kcBaud, 1, 3000, buffer) != 0) {
            Report(report, 13);
            return false;
        }
        // The port changes rate only after the answer, because the command and its answer still
        // travel at the old one.
        SetBaud(type == 4 ? BaudOfItem(item) : br57600);
    }
    if (!Pause(1000))
        return false;
    SetStatusCode(3);
    if (KernelCommand(kcOpen, 0, 3000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    if (!SeekSection(section, report))
        return false;
    SetProgress(0);
    SetStatusCode(4);
    if (!WithTrailer(type) && !AwaitCard(type, report, buffer))
        return false;
    // Types 5 and 9 send no erase and pass with this 0. Type 3 waits up to 43 seconds for a single
    // answer, while the others poll the status after theirs. A polled 251 fails here like any
    // other nonzero result.
    std::uint8_t erased = 0;
    if (type == 3)
        erased = KernelCommand(kcErase, 0, 43000, buffer);
    else if (type == 4)
        erased = KernelCommandWait(kcErase, 0, 6000, buffer);
    else if (type != 5 && type != 9)
        erased = KernelCommandWait(kcErase, 0, 3000, buffer);
    if (erased != 0) {
        Report(report, 13);
        return false;
    }
    SetStatusCode(6);
    if (!Pause(1000))
        return false;
    // A length of 2500 gives 2500 / 1024 + 1 = 3 blocks, and 2048 gives 3 as well.
    const std::int32_t length = frmMain->SectionLength[section];
    // A length that is a whole number of blocks still sends one block more, as the kernels expect.
    std::vector<TKernelBuffer> blocks(std::size_t(length / KernelBlock + 1));
    // The blocks are all read before the first is sent, since WriteKernelBlocks may pass over them
    // more than once. Four address bytes precede the data in each.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        PutAddress(blocks[i], std::uint32_t(i) * KernelBlock);
        ReadData(blocks[i].data() + 4, KernelBlock);
    }
    if (WithTrailer(type)) {
        if (!SeekSection(section + 1, report))
            return false;
        TKernelBuffer& trailer = blocks.emplace_back();
        PutAddress(trailer, TrailerAddress);
        // The data starts at 4 + 1024 - 64 = 964, so bytes 4 to 963 of the trailer stay zero.
        ReadData(trailer.data() + 4 + KernelBlock - TrailerTail, TrailerTail);
    }
    const auto progress = [&](int i) {
        // With a length of 20480, block 10 shows 50 percent and block 20 shows 100. The last test
        // leaves out the trailer, whose index is one higher, and so keeps the value within 100.
        if (i % 10 == 0 && length > 0 && i <= length / KernelBlock)
            SetProgress(std::uint8_t(double(i) * KernelBlock / length * 100));
    };
    return WriteKernelBlocks(blocks, report, progress);
}
