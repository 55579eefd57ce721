// An instrument whose firmware takes new firmware itself: the block protocol (enquiry 0x05/0x06, ASCII-coded
// command frames, 1032-byte numbered blocks of a 512 KiB image, each acknowledged), the kernel command frames
// (0x02 0x7F, command, length, data, sum; answered with the command's echo, a status and data) with a sparse
// memory, and the firmware frame 99 that drops it into its boot loader for the staged record writer.
#pragma once

#include "sim/BootDevice.h"

#include <map>
#include <string>

namespace kvsim {

struct FirmwareOptions {
    // The rate after power-on and after every restart (restart frame, end command, end record).
    std::uint32_t Rate = 9600;
    // The device answers the enquiry 0x05 with 0x06 (block mode) and echoes the kernel sync 0x08.
    bool AnswersEnquiry = true;
    bool AnswersKernelSync = false;
    // What the open command (18) answers; the first 9 bytes are compared with the program's part code.
    std::string PartCode = "YQ2452-01-X";
    // Polls of the erase that answer busy before it is done.
    int EraseBusyPolls = 2;
    // The firmware frame 99 drops the device into its boot loader; without, it stays in the block protocol
    // (the firmware whose loader is the block protocol itself).
    bool FrameEntersBootLoader = true;
};

class FirmwareInstrument : public BootDevice {
public:
    static constexpr std::size_t ImageSize = 512 * 1024;

    explicit FirmwareInstrument(FirmwareOptions options = {});

    // Each block session that ended with the restart frame: the 512 KiB image as the device holds it.
    std::vector<Bytes> Images() const;
    // count bytes of the kernel-frame memory from address; erased bytes read 0xFF.
    Bytes Memory(std::uint32_t address, std::size_t count) const;
    // The part code stored with command 11, whether the end command (19) came, and the erases (22) done.
    std::string StoredPartCode() const;
    int EndCommands() const;
    int Erases() const;

private:
    void FirmwareByte(std::uint8_t byte) override;
    void RecordsEnded() override;
    void BlockFrame(const std::string& frame);
    void KernelFrame(const std::string& frame);
    void FirmwareFrame(const std::string& frame);
    // False when the device refused the command (an error status went out).
    bool KernelReply(int command, int status, const std::string& data = {});

    FirmwareOptions FOptions;
    std::string FFrame;
    Bytes FImage;
    bool FSessionOpen = false;
    int FLastBlock = -1;
    std::vector<Bytes> FImages;
    std::map<std::uint32_t, std::string> FMemory; // 1024-byte blocks by address
    std::string FStoredPartCode;
    int FEndCommands = 0;
    int FErases = 0;
    int FBusyPolls = 0;
};

} // namespace kvsim
