/*
 * Stands in for a serial driver so that tests can play the far end of a line and control time.
 * Devices from OpenDevice get a FakeBackend, and it shares one State with the FakeSerialLine. The
 * device's writes and settings land in that State, where tests read them, while the test's calls
 * change the State and then notify the device. The mutex guards the State's fields and is released
 * before the device is called, because the device may call straight back into the back-end.
 */
#include "sim/FakeSerialLine.h"

#include <limits>
#include <utility>

namespace kvsim {

struct FakeSerialLine::State {
    mutable std::mutex Mutex;
    SerialDevice* Device = nullptr;
    platform::TestClock Clock{1'000'000};
    // How many more bytes TryWrite will take; the default is in effect no limit.
    std::size_t Accepting = std::numeric_limits<std::size_t>::max();
    std::string Sent;
    std::string Held; // taken in by the driver, not yet handed to the device
    SerialControlBlock Block;
    int ConfigureError = 0;
    int Flushes = 0;
    int Configures = 0;
    std::size_t DriverQueued = 0;
    std::uint32_t Modem = 0;
    bool Vanished = false;
};

namespace {

// Outside the line's lock: the device calls back into the back-end, which takes that lock.
void HandOverHeld(FakeSerialLine::State& state) {
    SerialDevice* device;
    std::string held;
    {
        std::lock_guard lock(state.Mutex);
        device = state.Device;
        held = std::exchange(state.Held, {});
    }
    if (device != nullptr)
        device->ReceivedFromDriver(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
}

class FakeBackend : public SerialBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeSerialLine::State> state) : FState(std::move(state)) {}

    void Attach(SerialDevice& device) override {
        std::lock_guard lock(FState->Mutex);
        FState->Device = &device;
    }
    void Detach() override {
        std::lock_guard lock(FState->Mutex);
        FState->Device = nullptr;
    }
    int Configure(const SerialControlBlock& block) override {
        std::lock_guard lock(FState->Mutex);
        // A refused configuration leaves both the count and the last block unchanged.
        if (FState->ConfigureError)
            return FState->ConfigureError;
        ++FState->Configures;
        FState->Block = block;
        return 0;
    }
    int Escape(SerialEscape) override { return 0; }
    int ModemStatus(std::uint32_t& bits) override {
        std::lock_guard lock(FState->Mutex);
        bits = FState->Modem;
        return 0;
    }
    int FlushDriver(bool, bool) override {
        std::lock_guard lock(FState->Mutex);
        ++FState->Flushes;
        return 0;
    }
    long TryWrite(const std::uint8_t* data, std::size_t count) override {
        std::lock_guard lock(FState->Mutex);
        if (FState->Vanished)
            return -EIO;
        // Accepts what the remaining allowance permits: with 10 left, a write of 16 records 10
        // bytes and returns 10, and the next returns 0 until SetAccepting grants more.
        const std::size_t n = std::min(count, FState->Accepting);
        FState->Accepting -= n;
        FState->Sent.append(reinterpret_cast<const char*>(data), n);
        return long(n);
    }
    std::size_t OutputQueued() override {
        std::lock_guard lock(FState->Mutex);
        return FState->DriverQueued;
    }
    void Wake() override {}
    void WatchModemLines(bool) override {}
    // The device's own way to fetch what Bring left in the driver; HandOver does the same from the
    // test's side.
    void CollectInput() override { HandOverHeld(*FState); }

private:
    std::shared_ptr<FakeSerialLine::State> FState;
};

} // namespace

FakeSerialLine::FakeSerialLine() : FState(std::make_shared<State>()) {}
FakeSerialLine::~FakeSerialLine() = default;

std::unique_ptr<SerialDevice> FakeSerialLine::OpenDevice() {
    return std::make_unique<SerialDevice>(std::make_unique<FakeBackend>(FState), FState->Clock);
}

// The device is called outside the line's lock: it calls back into the back-end, which takes that lock.
SerialDevice* FakeSerialLine::Device() const {
    std::lock_guard lock(FState->Mutex);
    return FState->Device;
}

// Goes straight to the device and past Held, so bytes left by an earlier Bring arrive after these.
void FakeSerialLine::Feed(const std::string& bytes) {
    if (auto* device = Device())
        device->Received(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The device is not told: the bytes wait until HandOver or CollectInput.
void FakeSerialLine::Bring(const std::string& bytes) {
    std::lock_guard lock(FState->Mutex);
    FState->Held += bytes;
}

void FakeSerialLine::HandOver() {
    HandOverHeld(*FState);
}

void FakeSerialLine::SetModem(std::uint32_t bits) {
    {
        std::lock_guard lock(FState->Mutex);
        // Stored before the notification, so a device that asks for ModemStatus in response reads
        // the new bits.
        FState->Modem = bits;
    }
    if (auto* device = Device())
        device->ModemLinesChanged(bits);
}

void FakeSerialLine::SendBreak() {
    if (auto* device = Device())
        device->BreakReceived();
}

void FakeSerialLine::ReportErrors(std::uint32_t errors) {
    if (auto* device = Device())
        device->LineErrors(errors);
}

void FakeSerialLine::Vanish(int error) {
    {
        std::lock_guard lock(FState->Mutex);
        // Set first, so a write made during the notification already fails. Nothing clears it, and
        // later writes return -EIO whatever error is given here.
        FState->Vanished = true;
    }
    if (auto* device = Device())
        device->DeviceVanished(error);
}

void FakeSerialLine::SetAccepting(std::size_t bytes) {
    {
        std::lock_guard lock(FState->Mutex);
        // Replaces the remaining allowance instead of adding to it; Transmit then lets the device
        // send what it still has waiting.
        FState->Accepting = bytes;
    }
    if (auto* device = Device())
        device->Transmit();
}

void FakeSerialLine::SetDriverQueued(std::size_t bytes) {
    {
        std::lock_guard lock(FState->Mutex);
        // Setting 0 plays a driver that has sent everything; CheckDrain makes the device look at
        // the new count at once.
        FState->DriverQueued = bytes;
    }
    if (auto* device = Device())
        device->CheckDrain();
}

// Everything accepted since the line was made, over all its devices; it is not cleared by reading
// or flushing.
std::string FakeSerialLine::Sent() const {
    std::lock_guard lock(FState->Mutex);
    return FState->Sent;
}

SerialControlBlock FakeSerialLine::LastBlock() const {
    std::lock_guard lock(FState->Mutex);
    return FState->Block;
}

// Stays in force for later calls until 0 is set, which lets Configure succeed again.
void FakeSerialLine::FailConfigure(int error) {
    std::lock_guard lock(FState->Mutex);
    FState->ConfigureError = error;
}

int FakeSerialLine::FlushCount() const {
    std::lock_guard lock(FState->Mutex);
    return FState->Flushes;
}

int FakeSerialLine::ConfigureCount() const {
    std::lock_guard lock(FState->Mutex);
    return FState->Configures;
}

// Moves the clock before the tick, so the device judges its timeouts by the new time.
void FakeSerialLine::Advance(std::uint64_t ms) {
    AdvanceUnnoticed(ms);
    if (auto* device = Device())
        device->Tick();
}

// Time passes without a tick, for tests in which the device must notice it through some other
// call.
void FakeSerialLine::AdvanceUnnoticed(std::uint64_t ms) {
    FState->Clock.AdvanceMs(std::int64_t(ms));
}

} // namespace kvsim
