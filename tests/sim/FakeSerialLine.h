// A serial line that exists only in memory, on a clock that moves only when the test says so: the far end
// of a SerialDevice for tests that must hit time limits exactly.
#pragma once

#include "platform/SerialDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kvsim {

class FakeSerialLine {
public:
    FakeSerialLine();
    ~FakeSerialLine();

    // A device on this line; the line serves one device.
    std::unique_ptr<SerialDevice> OpenDevice();

    // The far end sends bytes, changes the modem lines, sends a break or reports line errors.
    void Feed(const std::string& bytes);
    void SetModem(std::uint32_t bits);
    void SendBreak();
    void ReportErrors(std::uint32_t errors);
    void Vanish(int error);
    // Bytes the driver took in that the back-end's thread has not handed over, as on a busy machine; they go
    // to the device when it collects them or when HandOver plays that thread getting to them.
    void Bring(const std::string& bytes);
    void HandOver();

    // How many more bytes the line takes before it refuses (unlimited at first); raising it lets waiting
    // bytes go.
    void SetAccepting(std::size_t bytes);
    // Bytes taken that have not left the line yet; a write completes only when none are left.
    void SetDriverQueued(std::size_t bytes);
    std::string Sent() const;

    // What the device last configured; Configure fails with this value when set.
    SerialControlBlock LastBlock() const;
    void FailConfigure(int error);
    int FlushCount() const;
    int ConfigureCount() const;

    // Moves the clock on and lets the device look at its time limits.
    void Advance(std::uint64_t ms);
    // Moves the clock on while the device does not look, as on a machine too busy to run its program.
    void AdvanceUnnoticed(std::uint64_t ms);

    struct State;

private:
    SerialDevice* Device() const;

    std::shared_ptr<State> FState;
};

} // namespace kvsim
