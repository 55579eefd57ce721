// The procedure's use of the main window's serial port: time-outs, rates, and plain reads and writes.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <string>

// This resets the read constant to 0, so a caller that wants reads to wait must call
// SetReadTotalConstant afterwards.
void ProgrammingProcedure::SetDefaultTimeouts() {
    TSerialTimeouts* timeouts = frmMain->Comm->Timeouts();
    timeouts->SetReadInterval(-1);
    timeouts->SetReadTotalMultiplier(0);
    timeouts->SetReadTotalConstant(0);
    timeouts->SetWriteTotalMultiplier(100);
    timeouts->SetWriteTotalConstant(0);
}

void ProgrammingProcedure::SetReadTotalConstant(std::int32_t ms) {
    frmMain->Comm->Timeouts()->SetReadTotalConstant(ms);
}

void ProgrammingProcedure::SetBaud(int baudIndex) {
    frmMain->Comm->SetBaudRate(TBaudRate(baudIndex));
}

int ProgrammingProcedure::ReadBytes(std::uint8_t* buffer, int count) {
    return frmMain->Comm->Read(buffer, count);
}

// The count is asked for again after each chunk, so bytes that arrive meanwhile are taken too: 150
// waiting bytes come out as 64, 64 and 22.
std::string ProgrammingProcedure::WaitingBytes() {
    std::string bytes;
    for (int waiting = frmMain->Comm->InputCount(); waiting > 0; waiting = frmMain->Comm->InputCount()) {
        std::uint8_t chunk[64];
        const int got = ReadBytes(chunk, std::min<int>(waiting, sizeof chunk));
        // A read that yields nothing ends the loop, which would otherwise spin while the port
        // still counts input.
        if (got <= 0)
            break;
        bytes.append(chunk, chunk + got);
    }
    return bytes;
}

bool ProgrammingProcedure::ReadByte(std::uint8_t& byte) {
    return ReadBytes(&byte, 1) == 1;
}

void ProgrammingProcedure::WriteBytes(const std::uint8_t* bytes, int count) {
    const TCustomSerialPort& port = *frmMain->Comm;
    const std::int64_t rate =
        port.BaudRate() == brCustom ? port.CustomBaudRate() : BaudRateValue(port.BaudRate());
    // A start bit, eight data bits and a stop bit make 10; a second stop bit and parity add one
    // each, up to 12.
    const std::int64_t bitsPerByte =
        10 + (port.StopBits() == sbTwoStopBits) + (port.Parity()->Bits() != prNone);
    // Output still leaving from an earlier write delays this one, so the estimate starts at the
    // later moment. Nine bytes at 9600 baud and 10 bits on an idle line give 10 × 10 × 1,000,000 /
    // 9600 = 10416 microseconds, the spare byte included.
    const std::int64_t startUs = std::max(platform::Clock().NowUs(), FOutputLeftUs);
    if (rate > 0)
        FOutputLeftUs = startUs + (count + 1) * bitsPerByte * 1'000'000 / rate;
    frmMain->Comm->Write(bytes, count);
}

// The remaining microseconds are rounded up to whole milliseconds, so 1001 becomes a pause of 2
// and the purge never comes early by a fraction.
void ProgrammingProcedure::ClearPort() {
    // Not after Abort: the run ends, and whatever it sends next may cut what is still leaving.
    if (const std::int64_t leftUs = FOutputLeftUs - platform::Clock().NowUs(); leftUs > 0)
        Pause(int((leftUs + 999) / 1000));
    frmMain->Comm->ClearBuffer(true, true);
}

void ProgrammingProcedure::WriteByte(std::uint8_t byte) {
    WriteBytes(&byte, 1);
}

// The queue is looked at before the clock. If both tests hold, the input was there before the
// crossing ended; in the other order a delay between them could let the frame's own answer count
// as an old one.
bool ProgrammingProcedure::AnsweredBeforeCrossing(std::int64_t sentUs, std::int64_t crossingUs) {
    return frmMain->Comm->InputCount() > 0 && BeforeCrossing(sentUs, crossingUs);
}

bool ProgrammingProcedure::BeforeCrossing(std::int64_t sentUs, std::int64_t crossingUs) {
    return platform::Clock().NowUs() < sentUs + crossingUs;
}

// 96 bytes at 9600 baud nominally take 100000 microseconds; the 95 percent makes it 95000.
std::int64_t ProgrammingProcedure::ShortestCrossingUs(std::int64_t bytes, int rate) {
    return bytes * 10 * 1'000'000 * 95 / 100 / rate;
}

// With 15 ms of crossing left and waitMs 100 the answer is 115; called 10 ms after the crossing,
// it is 90.
int ProgrammingProcedure::WaitAfterCrossing(std::int64_t sentUs, std::int64_t crossingUs, int waitMs) {
    // On a port whose writes return at once the frame is still crossing the line: its time is not the
    // device's.
    return int(std::max<std::int64_t>(0, (sentUs + crossingUs - platform::Clock().NowUs()) / 1000 + waitMs));
}

bool ProgrammingProcedure::WriteReturnedOnTime(std::int64_t sentUs, std::int64_t bytes, int rate) {
    // Less than any device takes to answer a frame it has heard whole.
    constexpr std::int64_t WriteReturnSlackUs = 5'000;
    return platform::Clock().NowUs() <= sentUs + bytes * 10 * 1'000'000 / rate + WriteReturnSlackUs;
}

int ProgrammingProcedure::BaudOfItem(int item) {
    switch (item) {
    case 1:
        return br19200;
    case 2:
        return br38400;
    case 3:
        return br57600;
    case 4:
        return br115200;
    default:
        return br9600;
    }
}

// The address 0x00012345 becomes the bytes 00 01 23 45; the rest of the buffer is left as it was.
void ProgrammingProcedure::PutAddress(TKernelBuffer& buffer, std::uint32_t address) {
    for (int i = 0; i < 4; ++i)
        buffer[std::size_t(i)] = std::uint8_t(address >> (24 - 8 * i));
}

// Abort is looked at before the answer, so a connect that succeeded during an abort still answers
// false.
bool ProgrammingProcedure::ConnectKernel(int attempts, int timeoutMs) {
    TKernelBuffer buffer{};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const bool connected = KernelCommand(16, 0, timeoutMs, buffer) == 0;
        ProcessMessages();
        if (Aborted())
            return false;
        if (connected)
            return true;
    }
    return false;
}
