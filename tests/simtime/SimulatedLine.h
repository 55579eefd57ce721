// A serial line between the program's port and a simulated instrument, in simulated time: every byte takes
// a character time at the rate its sender set (start, data, parity and stop bits), bytes keep their order in
// each direction, and a byte sent at a rate the other end does not listen at is noise to it. The program's
// writes either return at once (a driver with room for everything) or once their bytes are on the wire but
// for the last few in the UART's buffer. A purge of the program's output drops every byte not yet on the
// wire, the driver's and the adapter's. Bytes sent at a rate the program's port is not set to reach it as
// its UART hears them: none, one or several characters, framing errors. An adapter may hand over what it
// received in chunks of a few milliseconds, and a busy program may read an answer late.
#pragma once

#include "platform/SerialDevice.h"
#include "simtime/LineFaults.h"
#include "simtime/SimulatedTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvsimtime {

struct HeardChar;

enum class WriteReturns { AtOnce, WhenSent };

// A radio link in the line, between a module at each end: a module gathers the bytes it hears and sends them
// over the air in bursts, a burst once it is full or once its sender has paused; a burst reaches the other
// module a latency later and leaves it at the line's rate. No burst is set: a plain wire.
struct RadioLink {
    std::size_t BurstBytes = 0;
    std::int64_t PauseUs = 0;
    std::int64_t LatencyUs = 0;
};

// The far end of the line.
class LineListener {
public:
    virtual ~LineListener() = default;
    // The program's bytes of one write, once the last of them has crossed the line, sent at rate.
    virtual void Heard(const std::string& bytes, std::uint32_t rate) = 0;
};

class SimulatedLine {
public:
    SimulatedLine(SimulatedTime& time, WriteReturns writes, RadioLink radio = {});
    ~SimulatedLine();

    // The program's end: a serial device on this line, on the simulated clock.
    std::unique_ptr<SerialDevice> OpenDevice();
    void Listen(LineListener* listener) { FListener = listener; }
    void SetConditions(const LineConditions& conditions);
    // The program reads nothing that arrives from fromUs until untilUs, and all of it at untilUs.
    void HoldReads(std::int64_t fromUs, std::int64_t untilUs);

    // Bytes towards the program at rate, leaving after every byte sent before them and no sooner than
    // fromUs. Bytes that arrive while the program's port is set to another rate reach it as noise.
    void SendToProgram(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate);
    // When the last byte sent towards the program will have left the instrument's end of the line.
    std::int64_t ToProgramFreeUs() const { return FToProgramFreeUs; }
    // When the last byte the program wrote will have reached the far end.
    std::int64_t ToDeviceFreeUs() const { return FReachesDeviceUs; }
    std::uint32_t ProgramRate() const { return FProgramBlock.BaudRate; }
    // One character's time at the program's framing and the rate given.
    std::int64_t CharUs(std::uint32_t rate) const;

    SimulatedTime& Time() { return FTime; }

    // What the program was sent: each reply with the moment it left, and each byte with the moment it came
    // (a break brings none).
    struct Departure {
        std::int64_t AtUs;
        std::string Bytes;
    };
    const std::vector<Departure>& Departures() const { return FDepartures; }
    const std::vector<std::pair<std::int64_t, std::uint8_t>>& Arrivals() const { return FArrivals; }
    // Every while the program read nothing: from, until.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& ReadHolds() const { return FReadHoldsMade; }
    // A run that is to bring the program exactly these bytes at these moments ends (RunDiverged) at the
    // first that differs.
    void Expect(const std::vector<std::pair<std::int64_t, std::uint8_t>>* arrivals) { FExpected = arrivals; }

private:
    class Backend;
    friend class Backend;
    // The program's bytes of one write on their way to the device, some of them perhaps still in the driver.
    struct InFlight {
        std::string Bytes;
        // When the last of them leaves the program's end.
        std::int64_t WireLastUs;
        std::uint32_t Rate;
        // When the far end hears them.
        std::int64_t HeardUs;
        bool Dropped = false;
    };
    struct Char {
        std::uint8_t Byte;
        std::uint32_t Errors;
    };
    void Arrive(std::uint8_t byte, std::uint32_t rate);
    Char CharHeard(const HeardChar& c) const;
    // A character at the program's port, which the program reads now or, while it is busy, later.
    void Receive(Char c);
    void Deliver(const Char& c);
    void ArriveAt(std::int64_t atUs, Char c);
    void DeliverHeld();
    // Drops what the program wrote that is not on the wire yet.
    void PurgeOutput();
    std::int64_t Chunked(std::int64_t atUs) const;
    // The program's bytes of one write, the last of them on the program's end of the line at lastUs.
    // When a write that crosses in crossingUs and would be heard whole at heardUs is heard on a line a little
    // fast, where the run's conditions have one.
    std::int64_t HeardOnFastLine(std::int64_t heardUs, std::int64_t crossingUs) const;
    void CarryToDevice(const std::string& bytes, std::int64_t lastUs, std::uint32_t rate);
    // When each of the bytes that left the instrument, the last of them at lastUs, reaches the program.
    std::vector<std::int64_t> ArrivalsAtProgram(std::size_t count, std::int64_t lastUs, std::uint32_t rate);

    SimulatedTime& FTime;
    const WriteReturns FWrites;
    const RadioLink FRadio;
    LineListener* FListener = nullptr;
    SerialDevice* FDevice = nullptr;
    SerialControlBlock FProgramBlock;
    std::int64_t FToDeviceFreeUs = 0;
    std::int64_t FToProgramFreeUs = 0;
    std::int64_t FReachesDeviceUs = 0;
    std::int64_t FReachesProgramUs = 0;
    std::vector<Departure> FDepartures;
    std::vector<std::pair<std::int64_t, std::uint8_t>> FArrivals;
    const std::vector<std::pair<std::int64_t, std::uint8_t>>* FExpected = nullptr;
    LineConditions FConditions;
    std::vector<std::shared_ptr<InFlight>> FInFlight;
    std::vector<std::pair<std::int64_t, std::int64_t>> FReadHolds;
    std::vector<std::pair<std::int64_t, std::int64_t>> FReadHoldsMade;
    std::vector<Char> FHeldReads;
};

} // namespace kvsimtime
