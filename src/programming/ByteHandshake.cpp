// Single-byte exchanges with boot loaders and kernels: a byte sent (once or repeatedly) until the expected
// one comes back, and waits for an answer byte, each with a deadline and ending at once on Abort.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "imaging/Delay.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>

int ProgrammingProcedure::SyncByte(std::uint8_t send, std::uint8_t expect, bool report, int timeoutMs,
                                   bool repeat) {
    try {
        StartTimeout(0, timeoutMs);
        ClearPort();
        if (!repeat)
            WriteByte(send);
        // The time left is looked at after each read, so that an answer already there costs no wait.
        do {
            ProcessMessages();
            if (Aborted())
                return -1;
            if (repeat) {
                WriteByte(send);
                Imutils::Delay(10);
                ProcessMessages();
                if (Aborted())
                    return -1;
            }
            std::uint8_t byte = 0;
            if (ReadByte(byte) && byte == expect)
                return 0;
        } while (TimeoutRemaining(0) != 0);
    } catch (const ESerialPort&) {
        return -1;
    }
    Report(report, 15);
    return -1;
}

int ProgrammingProcedure::AwaitByte(std::initializer_list<std::uint8_t> wanted, int timeoutMs) {
    StartTimeout(0, timeoutMs);
    do {
        ProcessMessages();
        if (Aborted())
            return -1;
        std::uint8_t byte = 0;
        if (ReadByte(byte) && std::find(wanted.begin(), wanted.end(), byte) != wanted.end())
            return byte;
    } while (TimeoutRemaining(0) != 0);
    return -1;
}

int ProgrammingProcedure::AwaitByteInPasses(std::initializer_list<std::uint8_t> wanted, int passes,
                                            int pauseMs) {
    for (int pass = 0; pass < passes; ++pass) {
        ProcessMessages();
        if (Aborted())
            return -1;
        if (pauseMs > 0)
            Imutils::Delay(pauseMs);
        // With a pause, the pause is the pass's wait: a read under the time-out an earlier step left on the
        // port would stretch every pass, and the whole wait past its word.
        const bool waiting = pauseMs == 0 || frmMain->Comm->InputCount() > 0;
        std::uint8_t byte = 0;
        if (waiting && ReadByte(byte) && std::find(wanted.begin(), wanted.end(), byte) != wanted.end())
            return byte;
    }
    return -1;
}

bool ProgrammingProcedure::Pause(int ms) {
    // In slices, so that Abort ends even the long fixed pauses at once.
    constexpr int Slice = 50;
    const std::int64_t deadline = ClockMilliseconds() + ms;
    for (std::int64_t left = ms; left > 0; left = deadline - ClockMilliseconds()) {
        if (Aborted())
            return false;
        Imutils::Delay(int(std::min<std::int64_t>(left, Slice)));
    }
    return !Aborted();
}
