// The framed command protocol of the programming kernels: command frames out, answer frames with the
// command's echo and a status back, retries and status polling.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::uint16_t MaxCommandData = 1028;
// An answer frame's bytes around its M data bytes.
constexpr int AnswerOverhead = 7;
// A device that keeps answering "busy" is given up after this long.
constexpr std::int64_t BusyPollLimitMs = 120000;

bool IsKnownStatus(std::uint8_t status) {
    return status == 0 || status == 1 || status >= 251;
}

} // namespace

bool ProgrammingProcedure::SendKernelFrame(std::uint8_t command, std::uint16_t length,
                                           const std::uint8_t* data) {
    std::vector<std::uint8_t> frame{0x02, 0x7F, command, std::uint8_t(length >> 8), std::uint8_t(length)};
    frame.insert(frame.end(), data, data + length);
    frame.push_back(std::uint8_t(std::accumulate(frame.begin() + 1, frame.end(), 0u)));
    ClearPort();
    WriteBytes(frame.data(), int(frame.size()));
    return true;
}

int ProgrammingProcedure::KernelAnswerLength(const std::uint8_t* bytes, int count, int capacity,
                                             std::uint8_t command, std::uint8_t& status) {
    if (count < AnswerOverhead)
        return count >= capacity ? -1 : 0;
    const int expected = (bytes[4] << 8 | bytes[5]) + AnswerOverhead;
    // More than the frame holds, or a frame longer than the buffer can take.
    if (count > expected || expected > capacity)
        return -1;
    if (count < expected)
        return 0;
    status = bytes[2] == command && IsKnownStatus(bytes[3]) ? bytes[3] : KernelFailed;
    return expected;
}

std::uint8_t ProgrammingProcedure::ReceiveKernelFrame(std::uint8_t command, TKernelBuffer& reply,
                                                      int timeoutMs) {
    StartTimer(std::uint32_t(timeoutMs));
    std::array<std::uint8_t, std::tuple_size_v<TKernelBuffer>> received{};
    int count = 0;
    FKernelAnswerGarbled = false;
    for (;;) {
        ProcessMessages();
        if (Aborted())
            return KernelFailed;
        const int room = int(received.size()) - count;
        const bool first = count == 0;
        count += ReadBytes(received.data() + count, std::min(1000, room));
        if (first && count > 0)
            FKernelAnswerAtUs = platform::Clock().NowUs();
        std::uint8_t status = KernelFailed;
        const int length = KernelAnswerLength(received.data(), count, int(received.size()), command, status);
        if (length < 0) {
            FKernelAnswerGarbled = true;
            return KernelFailed;
        }
        if (length > 0) {
            std::copy_n(received.begin() + 4, length - 4, reply.begin());
            return status;
        }
        if (TimerExpired()) {
            FKernelAnswerGarbled = count > 0;
            return KernelFailed;
        }
        WaitForMessages(2);
    }
}

std::uint8_t ProgrammingProcedure::KernelCommand(std::uint8_t command, std::uint16_t length, int timeoutMs,
                                                 TKernelBuffer& buffer, int attempts) {
    if (length > MaxCommandData)
        return KernelFailed;
    // The answers land in the same buffer; every attempt sends the first attempt's data.
    std::array<std::uint8_t, MaxCommandData> data{};
    std::copy_n(buffer.begin(), length, data.begin());
    // The device reads a frame no faster than the line's rate: an answer begun sooner answers an older one.
    const int rate = BaudRateValue(frmMain->Comm->BaudRate());
    const std::int64_t crossingUs = ShortestCrossingUs(length + 6, rate);
    bool garbled = false;
    try {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // Sending clears the input: an answer waiting answers a command sent before.
            FKernelDoubt |= attempt > 0 || frmMain->Comm->InputCount() > 0;
            const std::int64_t sentMs = FKernelSentMs = ClockMilliseconds();
            const std::int64_t sentUs = platform::Clock().NowUs();
            SendKernelFrame(command, length, data.data());
            FKernelInputAfterWrite = frmMain->Comm->InputCount() > 0;
            // Input that came during a write that returned once its bytes had left answers a command sent
            // before.
            FKernelDoubt |= AnsweredBeforeCrossing(sentUs, crossingUs) ||
                            (FKernelInputAfterWrite && WriteReturnedOnTime(sentUs, length + 6, rate));
            WaitForMessages(2);
            ProcessMessages();
            if (Aborted())
                return KernelFailed;
            if (ReceiveKernelFrame(command, buffer, WaitAfterCrossing(sentUs, crossingUs, timeoutMs)) == 0) {
                FKernelDoubt |= FKernelAnswerAtUs < sentUs + crossingUs;
                FKernelPassLongestMs =
                    std::max(FKernelPassLongestMs, (FKernelAnswerAtUs - sentUs - crossingUs) / 1000);
                // The answer to a copy may have been the one of the attempt before, late or repeated: the
                // copy's own then follows, and would be taken for the next command's.
                if (attempt > 0 && Pause(AnswerSettleMs))
                    ClearPort();
                return 0;
            }
            // Something came that was not one whole answer (two answers glued, one held past its wait and
            // the copy's): the copy waits until the line is quiet, or its answer would land behind them.
            garbled |= FKernelAnswerGarbled;
            if (FKernelAnswerGarbled && attempt + 1 < attempts && !AwaitQuietLine(AnswerSettleMs, sentMs))
                break;
        }
    } catch (const ESerialPort&) {
    }
    // Whether any attempt heard a garbled answer: the device is there, answering.
    FKernelAnswerGarbled = garbled;
    return KernelFailed;
}

std::uint8_t ProgrammingProcedure::PollKernelStatus(TKernelBuffer& buffer, int timeoutMs) {
    const std::uint8_t result = KernelCommand(80, 0, timeoutMs, buffer);
    if (result != 0)
        return result;
    const std::uint8_t status = buffer[3];
    return status <= 3 || status == 251 || status == 255 ? status : KernelFailed;
}

std::uint8_t ProgrammingProcedure::KernelCommandWait(std::uint8_t command, std::uint16_t length,
                                                     int timeoutMs, TKernelBuffer& buffer) {
    if (KernelCommand(command, length, timeoutMs, buffer) != 0)
        return KernelFailed;
    const std::int64_t start = ClockMilliseconds();
    while (ClockMilliseconds() - start < BusyPollLimitMs) {
        const std::uint8_t status = PollKernelStatus(buffer, timeoutMs);
        if (status == 0 || status == 251)
            return status;
        if (status == KernelFailed)
            return KernelFailed;
    }
    return KernelFailed;
}
