#include "simtime/SimulatedLine.h"

#include <algorithm>

namespace kvsimtime {

namespace {

// The UART's own buffer: a write that returns when its bytes are sent returns with this many still to go.
constexpr std::int64_t UartFifoBytes = 16;

} // namespace

class SimulatedLine::Backend : public SerialBackend {
public:
    explicit Backend(SimulatedLine& line) : FLine(line) {}

    void Attach(SerialDevice& device) override { FLine.FDevice = &device; }
    void Detach() override { FLine.FDevice = nullptr; }
    int Configure(const SerialControlBlock& block) override {
        FLine.FProgramBlock = block;
        return 0;
    }
    int Escape(SerialEscape) override { return 0; }
    int ModemStatus(std::uint32_t& bits) override {
        bits = 0;
        return 0;
    }
    int FlushDriver(bool, bool) override { return 0; }
    long TryWrite(const std::uint8_t* data, std::size_t count) override {
        SimulatedTime& time = FLine.FTime;
        const std::uint32_t rate = FLine.ProgramRate();
        const std::int64_t startUs = std::max(time.NowUs(), FLine.FToDeviceFreeUs);
        FLine.FToDeviceFreeUs = startUs + std::int64_t(count) * FLine.CharUs(rate);
        time.At(FLine.FToDeviceFreeUs, [this, bytes = std::string(data, data + count), rate] {
            if (FLine.FListener)
                FLine.FListener->Heard(bytes, rate);
        });
        return long(count);
    }
    std::size_t OutputQueued() override {
        if (FLine.FWrites == WriteReturns::AtOnce)
            return 0;
        const std::int64_t charUs = FLine.CharUs(FLine.ProgramRate());
        const std::int64_t left = (FLine.FToDeviceFreeUs - FLine.FTime.NowUs() + charUs - 1) / charUs;
        return std::size_t(std::max<std::int64_t>(0, left - UartFifoBytes));
    }
    // A write waits for its bytes to leave: the device looks again once they have.
    void Wake() override {
        const std::int64_t charUs = FLine.CharUs(FLine.ProgramRate());
        FLine.FTime.At(FLine.FToDeviceFreeUs - UartFifoBytes * charUs, [this] {
            if (FLine.FDevice)
                FLine.FDevice->CheckDrain();
        });
    }
    void WatchModemLines(bool) override {}

private:
    SimulatedLine& FLine;
};

SimulatedLine::SimulatedLine(SimulatedTime& time, WriteReturns writes) : FTime(time), FWrites(writes) {}

SimulatedLine::~SimulatedLine() = default;

std::unique_ptr<SerialDevice> SimulatedLine::OpenDevice() {
    return std::make_unique<SerialDevice>(std::make_unique<Backend>(*this), FTime);
}

std::int64_t SimulatedLine::CharUs(std::uint32_t rate) const {
    const int stopBits = FProgramBlock.StopBits == 0 ? 1 : 2;
    const int bits = 1 + FProgramBlock.ByteSize + (FProgramBlock.Parity != 0 ? 1 : 0) + stopBits;
    return std::int64_t(bits) * 1'000'000 / std::max<std::uint32_t>(rate, 1);
}

void SimulatedLine::SendToProgram(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate) {
    const std::int64_t charUs = CharUs(rate);
    std::int64_t atUs = std::max({fromUs, FToProgramFreeUs, FTime.NowUs()});
    FDepartures.push_back({atUs, bytes});
    for (const char byte : bytes) {
        atUs += charUs;
        FTime.At(atUs, [this, byte, rate] { Arrive(std::uint8_t(byte), rate); });
    }
    FToProgramFreeUs = atUs;
}

void SimulatedLine::Arrive(std::uint8_t byte, std::uint32_t rate) {
    if (!FDevice)
        return;
    // At another rate the program's UART reads something, but not the byte sent.
    const std::uint8_t heard = rate == ProgramRate() ? byte : std::uint8_t(0xF0);
    FArrivals.emplace_back(FTime.NowUs(), heard);
    if (FExpected &&
        (FArrivals.size() > FExpected->size() || (*FExpected)[FArrivals.size() - 1] != FArrivals.back()))
        throw RunDiverged("the program heard something else");
    FDevice->Received(&heard, 1);
}

} // namespace kvsimtime
