// A region of a section, written through whichever protocol the device answers (the block protocol or the
// kernel frames), and the two combined sequences that follow a block image or a region with the kernel
// section and the staged boot records.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t BlockImageSize = 524288;
constexpr int BlockSize = 1024;
const char PartCode[] = "YQ2452-01-X";
constexpr std::uint32_t TrailerAddress = 0x003F9C00;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           bytes[3];
}

enum class DeviceMode { None, Block, Kernel };

} // namespace

bool ProgrammingProcedure::ReadRegionBounds(int section, bool upper, std::int32_t& start, std::int32_t& end,
                                            bool report) {
    if (!SeekSection(section, report))
        return false;
    std::uint8_t header[BlockSize];
    ReadData(header, BlockSize);
    const std::uint32_t first = BigEndian32(header + (upper ? 92 : 76));
    const std::uint32_t last = BigEndian32(header + (upper ? 108 : 92));
    // The offsets come from the file: the region must lie inside the section.
    if (first > last || last > std::uint32_t(frmMain->SectionLength[section])) {
        Report(report, 2);
        return false;
    }
    start = std::int32_t(first);
    end = std::int32_t(last);
    return true;
}

bool ProgrammingProcedure::SendRegionKernel(int section, int type, bool report) {
    const bool connected = ConnectKernel(10, 3000);
    frmMain->CloseDevicePrompt();
    if (!connected) {
        Report(report, 13);
        return false;
    }
    // The file is read and checked before the device is touched: a refused file leaves it as it was.
    std::int32_t start = 0, end = 0;
    const bool upper = type != 3 && type != 8;
    // The trailer carries the next section's first bytes: without that section there is nothing to send.
    if (!ReadRegionBounds(section, upper, start, end, report) || !SectionInFile(section + 1, report))
        return false;
    const std::int32_t length = end - start;
    std::vector<std::uint8_t> region(std::size_t(length / BlockSize + 1) * BlockSize, 0xFF);
    SeekData(SectionDataOffset(section) + start);
    ReadData(region.data(), length);
    TKernelBuffer buffer{};
    SetStatusCode(3);
    if (KernelCommand(18, 0, 3000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    if (std::memcmp(buffer.data() + 2, PartCode, 9) != 0) {
        std::memcpy(buffer.data(), PartCode, 11);
        buffer[11] = 0x00;
        buffer[12] = 0x00;
        KernelCommand(11, 13, 3000, buffer);
        KernelCommand(12, 0, 3000, buffer);
    }
    SetProgress(0);
    SetStatusCode(4);
    if (KernelCommand(22, 0, 43000, buffer) != 0) {
        Report(report, 13);
        return false;
    }
    SetStatusCode(6);
    if (!Pause(1000))
        return false;
    std::vector<TKernelBuffer> blocks(std::size_t(length / BlockSize + 2));
    for (std::size_t block = 0; block + 1 < blocks.size(); ++block) {
        PutAddress(blocks[block], std::uint32_t(block * BlockSize));
        std::memcpy(blocks[block].data() + 4, region.data() + block * BlockSize, BlockSize);
    }
    // The trailer: the next section's first bytes at the end of a block of zeros.
    PutAddress(blocks.back(), TrailerAddress);
    SeekData(SectionDataOffset(section + 1));
    ReadData(blocks.back().data() + 4 + 960, 64);
    const auto progress = [&](int block) {
        if (block <= length / BlockSize)
            SetProgress(std::uint8_t(
                length > 0 ? std::min<std::int64_t>(100, std::int64_t(block) * 102400 / length) : 0));
    };
    return WriteKernelBlocks(blocks, report, progress);
}

bool ProgrammingProcedure::ProgramBlockRegion(int section) {
    frmMain->CloseDevicePrompt();
    std::int32_t start = 0, end = 0;
    if (!ReadRegionBounds(section, false, start, end, true))
        return false;
    if (end - start > BlockImageSize) {
        Report(true, 3);
        return false;
    }
    // The rest of the image is erased flash: blocks of 0xFF are not sent.
    ImageLength = BlockImageSize;
    ImageData.assign(std::size_t(BlockImageSize), 0xFF);
    SeekData(SectionDataOffset(section) + start);
    ReadData(ImageData.data(), end - start);
    const bool written = WriteBlockImage(true, false);
    ImageData.clear();
    return written;
}

bool ProgrammingProcedure::ProgramRegion(bool report, int section, int type) {
    SetStatusCode(2);
    SetProgress(0);
    SetDefaultTimeouts();
    SetBaud(br9600);
    SetBaud(br115200);
    const bool prompted = type != 13;
    if (prompted) {
        frmMain->ShowDevicePrompt(type == 8 ? 10 : 9);
        frmMain->SetDevicePromptResult(dpWaiting);
    } else {
        SetStatusCode(2);
        SetProgress(0);
    }
    DeviceMode mode = DeviceMode::None;
    while (mode == DeviceMode::None && !Aborted() &&
           (!prompted || frmMain->DevicePromptResult() == dpWaiting)) {
        ProcessMessages();
        SetBaud(br9600);
        if (SyncByte(0x05, 0x06, false, 300, true) == 0) {
            mode = DeviceMode::Block;
            break;
        }
        SetBaud(br115200);
        if (SyncByte(0x08, 0x08, false, 300, true) == 0)
            mode = DeviceMode::Kernel;
    }
    if (Aborted() || (prompted && mode == DeviceMode::None && frmMain->DevicePromptResult() == dpAbort)) {
        if (prompted)
            frmMain->CloseDevicePrompt();
        return false;
    }
    if (mode == DeviceMode::Kernel)
        return SendRegionKernel(section, type, report);
    return ProgramBlockRegion(section);
}

bool ProgrammingProcedure::FinishThenBoot(int kernelSection) {
    SetBaud(br9600);
    if (!ConnectKernel(20, 1000)) {
        Report(true, 13);
        return false;
    }
    TKernelBuffer buffer{};
    // A failed section ends the run: the boot records must not follow a section that was not written.
    if (!ProgramKernelSection(true, kernelSection, 1))
        return false;
    KernelCommand(19, 0, 3000, buffer);
    if (!Pause(2000))
        return false;
    const bool result = ProgramBootRecordsStaged(true, 2, 11, nullptr);
    frmMain->CloseKernelFile();
    return result;
}

bool ProgrammingProcedure::ProgramBlockThenBoot() {
    if (frmMain->SectionCount > 1 && frmMain->MemoryCardMode)
        return WriteCardImage(true, 1);
    // Reported: the run must not end without saying which stage failed.
    const bool written = ReadSectionImage(0, true) && WriteBlockImage(true, false);
    ImageData.clear();
    return written && FinishThenBoot(1);
}

bool ProgrammingProcedure::ProgramRegionThenBoot() {
    if (frmMain->MemoryCardMode)
        return WriteCardImage(true, 0);
    return ProgramRegion(true, 0, 13) && FinishThenBoot(0);
}
