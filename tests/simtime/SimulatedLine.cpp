#include "simtime/SimulatedLine.h"

#include <algorithm>

namespace kvsimtime {

namespace {

// The UART's own buffer: a write that returns when its bytes are sent returns with this many still to go.
constexpr std::int64_t UartFifoBytes = 16;

// A radio's bursts of count bytes heard by a module at the rate of charUs, the last of them at lastUs: the
// bytes each burst ends before, and when it reaches the far module.
std::vector<std::pair<std::size_t, std::int64_t>> Bursts(const RadioLink& radio, std::size_t count,
                                                         std::int64_t lastUs, std::int64_t charUs) {
    std::vector<std::pair<std::size_t, std::int64_t>> bursts;
    for (std::size_t begin = 0; begin < count; begin += radio.BurstBytes) {
        const std::size_t end = std::min(count, begin + radio.BurstBytes);
        const std::int64_t heardUs = lastUs - std::int64_t(count - end) * charUs;
        // A burst that is not full waits for more that does not come.
        const std::int64_t sentUs = end - begin < radio.BurstBytes ? heardUs + radio.PauseUs : heardUs;
        bursts.emplace_back(end, sentUs + radio.LatencyUs);
    }
    return bursts;
}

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
        FLine.CarryToDevice(std::string(data, data + count), FLine.FToDeviceFreeUs, rate);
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

SimulatedLine::SimulatedLine(SimulatedTime& time, WriteReturns writes, RadioLink radio)
    : FTime(time), FWrites(writes), FRadio(radio) {}

SimulatedLine::~SimulatedLine() = default;

std::unique_ptr<SerialDevice> SimulatedLine::OpenDevice() {
    return std::make_unique<SerialDevice>(std::make_unique<Backend>(*this), FTime);
}

std::int64_t SimulatedLine::CharUs(std::uint32_t rate) const {
    const int stopBits = FProgramBlock.StopBits == 0 ? 1 : 2;
    const int bits = 1 + FProgramBlock.ByteSize + (FProgramBlock.Parity != 0 ? 1 : 0) + stopBits;
    return std::int64_t(bits) * 1'000'000 / std::max<std::uint32_t>(rate, 1);
}

void SimulatedLine::CarryToDevice(const std::string& bytes, std::int64_t lastUs, std::uint32_t rate) {
    const auto hear = [this, rate](std::int64_t atUs, std::string part) {
        FReachesDeviceUs = atUs;
        FTime.At(atUs, [this, part = std::move(part), rate] {
            if (FListener)
                FListener->Heard(part, rate);
        });
    };
    if (FRadio.BurstBytes == 0) {
        hear(lastUs, bytes);
        return;
    }
    const std::int64_t charUs = CharUs(rate);
    std::size_t begin = 0;
    for (const auto& [end, reachesUs] : Bursts(FRadio, bytes.size(), lastUs, charUs)) {
        hear(std::max(reachesUs, FReachesDeviceUs) + std::int64_t(end - begin) * charUs,
             bytes.substr(begin, end - begin));
        begin = end;
    }
}

std::vector<std::int64_t> SimulatedLine::ArrivalsAtProgram(std::size_t count, std::int64_t lastUs,
                                                           std::uint32_t rate) {
    const std::int64_t charUs = CharUs(rate);
    std::vector<std::int64_t> arrivals;
    if (FRadio.BurstBytes == 0) {
        for (std::size_t i = 0; i < count; ++i)
            arrivals.push_back(lastUs - std::int64_t(count - 1 - i) * charUs);
        return arrivals;
    }
    for (const auto& [end, reachesUs] : Bursts(FRadio, count, lastUs, charUs)) {
        std::int64_t atUs = std::max(reachesUs, FReachesProgramUs);
        while (arrivals.size() < end)
            arrivals.push_back(atUs += charUs);
        FReachesProgramUs = atUs;
    }
    return arrivals;
}

void SimulatedLine::SendToProgram(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate) {
    const std::int64_t atUs = std::max({fromUs, FToProgramFreeUs, FTime.NowUs()});
    FDepartures.push_back({atUs, bytes});
    FToProgramFreeUs = atUs + std::int64_t(bytes.size()) * CharUs(rate);
    if (bytes.empty())
        return;
    const std::vector<std::int64_t> arrivals = ArrivalsAtProgram(bytes.size(), FToProgramFreeUs, rate);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        FTime.At(arrivals[i], [this, byte = bytes[i], rate] { Arrive(std::uint8_t(byte), rate); });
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
