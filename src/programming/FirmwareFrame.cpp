// The firmware frame that sends a running firmware back into its loader.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"

bool ProgrammingProcedure::SendFirmwareFrame(std::uint8_t command, std::uint8_t length, int waitMs,
                                             const std::uint8_t* data) {
    std::vector<std::uint8_t> frame{0x02, command, length};
    if (length > 0)
        frame.insert(frame.end(), data, data + length);
    std::uint8_t sum = std::uint8_t(command + length);
    for (int i = 0; i < length; ++i)
        sum = std::uint8_t(sum + data[i]);
    frame.push_back(sum);
    frame.push_back(0x03);
    ClearPort();
    WriteBytes(frame.data(), int(frame.size()));
    Pause(waitMs + 100);
    // The answer is not looked at.
    std::uint8_t discard[20];
    ReadBytes(discard, sizeof discard);
    return true;
}
