/*
 * Carries bytes both ways between a serial device and a listener, as events on a shared simulated
 * clock. What the program writes goes through the backend to CarryToDevice and stays in a list of
 * flights until it is heard, so that a purge can still cut it short. Replies enter at
 * SendToProgram, get their arrival times and, where the rates differ, become what the port would
 * hear; they then pass Receive, which may hold them, and Deliver, which hands them over. For each
 * direction the line remembers when it is next free, which keeps bytes in order.
 */
#include "simtime/SimulatedLine.h"

#include "simtime/RateMismatch.h"

#include <algorithm>

namespace kvsimtime {

namespace {

// The UART's own buffer: a write that returns when its bytes are sent returns with this many still to go.
constexpr std::int64_t UartFifoBytes = 16;

// A radio's bursts of count bytes heard by a module at the rate of charUs, the last of them at lastUs: the
// bytes each burst ends before, and when it reaches the far module.
std::vector<std::pair<std::size_t, std::int64_t>> Bursts(const RadioLink& radio, std::size_t count,
                                                         std::int64_t lastUs, std::int64_t charUs) {
    // BurstBytes must not be zero, or the loop would never advance; both callers deal with a plain
    // wire first. Five bytes in bursts of two end at 2, 4 and 5, and the first burst is complete
    // three character times before lastUs.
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

// The driver under the program's serial device. It keeps no state but the line, and the device
// pointer it sets there is null after Detach, so events that run later check it first.
class SimulatedLine::Backend : public SerialBackend {
public:
    explicit Backend(SimulatedLine& line) : FLine(line) {}

    void Attach(SerialDevice& device) override { FLine.FDevice = &device; }
    void Detach() override { FLine.FDevice = nullptr; }
    // The new framing and rate count from here on; bytes already written keep the rate stored with
    // their flight.
    int Configure(const SerialControlBlock& block) override {
        FLine.FProgramBlock = block;
        return 0;
    }
    int Escape(SerialEscape) override { return 0; }
    int ModemStatus(std::uint32_t& bits) override {
        bits = 0;
        return 0;
    }
    int FlushDriver(bool, bool output) override {
        if (output) {
            FLine.PurgeOutput();
            // A write waiting for its bytes to leave has none left to wait for.
            FLine.FTime.At(FLine.FTime.NowUs(), [this] {
                if (FLine.FDevice)
                    FLine.FDevice->CheckDrain();
            });
        }
        return 0;
    }
    long TryWrite(const std::uint8_t* data, std::size_t count) override {
        SimulatedTime& time = FLine.FTime;
        const std::uint32_t rate = FLine.ProgramRate();
        // A write starts once the one before it has left. With characters of 1041 us, ten bytes
        // written at 0 end at 10410, so a write at 5000 starts only at 10410. All bytes are
        // accepted at once.
        const std::int64_t startUs = std::max(time.NowUs(), FLine.FToDeviceFreeUs);
        FLine.FToDeviceFreeUs = startUs + std::int64_t(count) * FLine.CharUs(rate);
        FLine.CarryToDevice(std::string(data, data + count), FLine.FToDeviceFreeUs, rate);
        return long(count);
    }
    std::size_t OutputQueued() override {
        if (FLine.FWrites == WriteReturns::AtOnce)
            return 0;
        const std::int64_t charUs = FLine.CharUs(FLine.ProgramRate());
        // Rounds up, so a character partly sent still counts: 20.5 character times left make 21,
        // of which 5 are queued beyond the UART's buffer.
        const std::int64_t left = (FLine.FToDeviceFreeUs - FLine.FTime.NowUs() + charUs - 1) / charUs;
        return std::size_t(std::max<std::int64_t>(0, left - UartFifoBytes));
    }
    // A write waits for its bytes to leave: the device looks again once they have.
    void Wake() override {
        const std::int64_t charUs = FLine.CharUs(FLine.ProgramRate());
        // At this moment exactly 16 characters are left, the first at which OutputQueued gives 0.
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
    // The backend holds a reference to this line, so the line must outlive the device.
    return std::make_unique<SerialDevice>(std::make_unique<Backend>(*this), FTime);
}

std::int64_t SimulatedLine::CharUs(std::uint32_t rate) const {
    // Any setting but 0 counts as two stop bits. Eight data bits without parity and with one stop
    // bit make 10 bits, 1041 us at 9600 after rounding down. A rate of 0 is taken as 1 to avoid
    // dividing by zero.
    const int stopBits = FProgramBlock.StopBits == 0 ? 1 : 2;
    const int bits = 1 + FProgramBlock.ByteSize + (FProgramBlock.Parity != 0 ? 1 : 0) + stopBits;
    return std::int64_t(bits) * 1'000'000 / std::max<std::uint32_t>(rate, 1);
}

void SimulatedLine::CarryToDevice(const std::string& bytes, std::int64_t lastUs, std::uint32_t rate) {
    const std::int64_t charUs = CharUs(rate);
    const auto hear = [this, rate](std::int64_t atUs, std::string part, std::int64_t wireLastUs) {
        FReachesDeviceUs = atUs;
        // The flight is shared by the list and its event: a purge marks it dropped, and the event,
        // which still runs, then does nothing.
        auto flight = std::make_shared<InFlight>(InFlight{std::move(part), wireLastUs, rate, atUs});
        FInFlight.push_back(flight);
        FTime.At(atUs, [this, flight] {
            if (flight->Dropped)
                return;
            // The flight is sure to be in the list, since a purge that takes one out for good also
            // marks it dropped.
            FInFlight.erase(std::find(FInFlight.begin(), FInFlight.end(), flight));
            if (FListener)
                FListener->Heard(flight->Bytes, flight->Rate);
        });
    };
    if (FRadio.BurstBytes == 0) {
        hear(HeardOnFastLine(lastUs, std::int64_t(bytes.size()) * charUs), bytes, lastUs);
        return;
    }
    std::size_t begin = 0;
    for (const auto& [end, reachesUs] : Bursts(FRadio, bytes.size(), lastUs, charUs)) {
        // A burst leaves the far module only after the one before it, then takes its own character
        // times at the line's rate.
        hear(std::max(reachesUs, FReachesDeviceUs) + std::int64_t(end - begin) * charUs,
             bytes.substr(begin, end - begin), lastUs - std::int64_t(bytes.size() - end) * charUs);
        begin = end;
    }
}

std::int64_t SimulatedLine::HeardOnFastLine(std::int64_t heardUs, std::int64_t crossingUs) const {
    // A UART still hears a sender up to 5 % fast.
    for (const std::int64_t byUs : FConditions.HeardFastByUs)
        if (byUs < heardUs && heardUs - byUs <= crossingUs * 5 / 100)
            return byUs;
    return heardUs;
}

void SimulatedLine::PurgeOutput() {
    const std::int64_t nowUs = FTime.NowUs();
    std::vector<std::shared_ptr<InFlight>> flights;
    // The list is emptied and built anew from what survives, and both times start again from now,
    // to be raised only by the flights kept.
    flights.swap(FInFlight);
    FToDeviceFreeUs = nowUs;
    FReachesDeviceUs = nowUs;
    for (const auto& flight : flights) {
        const std::int64_t charUs = CharUs(flight->Rate);
        // Bytes whose start bit has not left the program's end yet are dropped; the one on the wire goes on.
        const auto unsent = std::size_t(std::max<std::int64_t>(0, (flight->WireLastUs - nowUs) / charUs));
        const std::size_t kept = flight->Bytes.size() - std::min(unsent, flight->Bytes.size());
        const std::int64_t wireLastUs =
            flight->WireLastUs - std::int64_t(flight->Bytes.size() - kept) * charUs;
        FToDeviceFreeUs = std::max(FToDeviceFreeUs, wireLastUs);
        // An untouched flight goes back as it is, and its event still finds it.
        if (kept == flight->Bytes.size()) {
            FInFlight.push_back(flight);
            FReachesDeviceUs = std::max(FReachesDeviceUs, flight->HeardUs);
            continue;
        }
        // A shortened flight is replaced by a new one with its own event, so the old event must
        // not deliver the full bytes as well.
        flight->Dropped = true;
        if (kept == 0)
            continue;
        // Over a wire the kept bytes are heard as their last one arrives; over a radio, with their burst.
        const std::int64_t heardUs = FRadio.BurstBytes == 0 ? wireLastUs : flight->HeardUs;
        const std::string part = flight->Bytes.substr(0, kept);
        const std::uint32_t rate = flight->Rate;
        auto rest = std::make_shared<InFlight>(InFlight{part, wireLastUs, rate, heardUs});
        FInFlight.push_back(rest);
        FReachesDeviceUs = std::max(FReachesDeviceUs, heardUs);
        FTime.At(heardUs, [this, rest] {
            if (rest->Dropped)
                return;
            FInFlight.erase(std::find(FInFlight.begin(), FInFlight.end(), rest));
            if (FListener)
                FListener->Heard(rest->Bytes, rest->Rate);
        });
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
        // FReachesProgramUs carries over to the next call, so a later reply cannot overtake a
        // burst still leaving the radio module.
        std::int64_t atUs = std::max(reachesUs, FReachesProgramUs);
        while (arrivals.size() < end)
            arrivals.push_back(atUs += charUs);
        FReachesProgramUs = atUs;
    }
    return arrivals;
}

std::int64_t SimulatedLine::Chunked(std::int64_t atUs) const {
    const std::int64_t chunkUs = FConditions.ChunkUs;
    // Rounds up to the next chunk boundary: with chunks of 16000 us, 16001 becomes 32000 and 16000
    // stays. Zero means no chunks.
    return chunkUs > 0 ? (atUs + chunkUs - 1) / chunkUs * chunkUs : atUs;
}

void SimulatedLine::SendToProgram(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate) {
    const std::int64_t atUs = std::max({fromUs, FToProgramFreeUs, FTime.NowUs()});
    // An empty reply is recorded as a departure too, though it brings no bytes.
    FDepartures.push_back({atUs, bytes});
    FToProgramFreeUs = atUs + std::int64_t(bytes.size()) * CharUs(rate);
    if (bytes.empty())
        return;
    const std::vector<std::int64_t> arrivals = ArrivalsAtProgram(bytes.size(), FToProgramFreeUs, rate);
    const auto arrive = [this, bytes, rate, arrivals] {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            FTime.At(Chunked(arrivals[i]),
                     [this, byte = bytes[i], rate] { Arrive(std::uint8_t(byte), rate); });
    };
    // Over a radio the rate is not compared here but byte by byte in Arrive.
    if (FRadio.BurstBytes != 0) {
        arrive();
        return;
    }
    // The program's UART hears the characters at the rate it is set to as their first start bit comes.
    FTime.At(atUs, [this, bytes, rate, atUs, arrive] {
        if (rate == ProgramRate()) {
            arrive();
            return;
        }
        for (const HeardChar& c : HearAtRate(bytes, rate, ProgramRate(), FProgramBlock))
            ArriveAt(Chunked(atUs + c.AtUs), CharHeard(c));
    });
}

SimulatedLine::Char SimulatedLine::CharHeard(const HeardChar& c) const {
    // A zero byte without a valid stop bit is a break. Parity errors count only with ParityCheck
    // on, and the error character replaces a byte, after a framing error too, only if
    // ErrorCharEnabled is set as well.
    if (c.FramingError && c.Byte == 0)
        return {0, CE_BREAK};
    const std::uint32_t errors =
        (c.FramingError ? CE_FRAME : 0) | (c.ParityError && FProgramBlock.ParityCheck ? CE_RXPARITY : 0);
    const bool replace = errors != 0 && FProgramBlock.ParityCheck && FProgramBlock.ErrorCharEnabled;
    return {replace ? std::uint8_t(FProgramBlock.ErrorChar) : c.Byte, errors};
}

void SimulatedLine::Arrive(std::uint8_t byte, std::uint32_t rate) {
    if (rate == ProgramRate()) {
        Receive({byte, 0});
        return;
    }
    // The program's port changed its rate while the byte was on its way: its UART hears the byte alone.
    const std::int64_t startUs = FTime.NowUs() - CharUs(rate);
    for (const HeardChar& c : HearAtRate(std::string(1, char(byte)), rate, ProgramRate(), FProgramBlock))
        ArriveAt(startUs + c.AtUs, CharHeard(c));
}

void SimulatedLine::ArriveAt(std::int64_t atUs, Char c) {
    FTime.At(atUs, [this, c] { Receive(c); });
}

void SimulatedLine::SetConditions(const LineConditions& conditions) {
    FConditions = conditions;
    // Busy windows are added to those already held, while the other conditions are replaced.
    for (const auto& [fromUs, untilUs] : conditions.BusyUs)
        HoldReads(fromUs, untilUs);
}

void SimulatedLine::HoldReads(std::int64_t fromUs, std::int64_t untilUs) {
    // Receive removes expired windows from the first list; the second keeps them all for
    // ReadHolds.
    FReadHolds.emplace_back(fromUs, untilUs);
    FReadHoldsMade.emplace_back(fromUs, untilUs);
}

void SimulatedLine::Receive(Char c) {
    if (!FDevice)
        return;
    const std::int64_t nowUs = FTime.NowUs();
    std::erase_if(FReadHolds, [nowUs](const auto& hold) { return hold.second <= nowUs; });
    const auto hold = std::find_if(FReadHolds.begin(), FReadHolds.end(),
                                   [nowUs](const auto& window) { return window.first <= nowUs; });
    // While characters wait, a new one joins them even if the window is over, or it would overtake
    // them. Only the first one held schedules the delivery. A window includes its start but not
    // its end.
    if (!FHeldReads.empty() || hold != FReadHolds.end()) {
        if (FHeldReads.empty())
            FTime.At(hold->second, [this] { DeliverHeld(); });
        FHeldReads.push_back(c);
        return;
    }
    Deliver(c);
}

void SimulatedLine::DeliverHeld() {
    // The queue is emptied before the first character is handed over, so what the device does in
    // response cannot alter the list being walked.
    for (const Char& c : std::exchange(FHeldReads, {}))
        if (FDevice)
            Deliver(c);
}

void SimulatedLine::Deliver(const Char& c) {
    // A break puts nothing in the program's input, and the program reads no line errors.
    if (c.Errors & CE_BREAK) {
        FDevice->BreakReceived();
        return;
    }
    FArrivals.emplace_back(FTime.NowUs(), c.Byte);
    // Moment and byte must both match, and an arrival beyond the expected ones diverges too. The
    // arrival is recorded first, so its index is the size less one.
    if (FExpected &&
        (FArrivals.size() > FExpected->size() || (*FExpected)[FArrivals.size() - 1] != FArrivals.back()))
        throw RunDiverged("the program heard something else");
    FDevice->Received(&c.Byte, 1);
    if (c.Errors)
        FDevice->LineErrors(c.Errors);
}

} // namespace kvsimtime
