#include "simtime/SimulatedRun.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"

namespace kvsimtime {

namespace {

// Longer than any run on any line: a run still going then never ends.
constexpr std::int64_t LimitUs = 4LL * 3600 * 1'000'000;
constexpr std::int64_t HeardAfterEndUs = 6'000'000;

class SimulatedPort : public TSerialPort {
public:
    // The routines read the port themselves: no event thread, which would wait on simulated time of its own.
    explicit SimulatedPort(SimulatedLine& line) : TSerialPort(nullptr), FLine(line) { SetEvents({}); }

protected:
    void CreateHandle() override { AttachHandle(FLine.OpenDevice()); }

private:
    SimulatedLine& FLine;
};

// The program's waits for events move simulated time on; a look without a wait counts towards spinning.
class ScopedPump {
public:
    explicit ScopedPump(SimulatedTime& time) {
        SetMessagePump([&time](int64_t ms) {
            if (ms > 0)
                time.Sleep(ms);
            else
                time.Looked();
        });
    }
    ~ScopedPump() { SetMessagePump(nullptr); }
    ScopedPump(const ScopedPump&) = delete;
    ScopedPump& operator=(const ScopedPump&) = delete;
};

} // namespace

RunResult RunSimulated(SimInstrument& instrument, WriteReturns writes, const RadioLink& radio,
                       const HostSetup& setup, const Routine& routine,
                       const std::vector<std::pair<std::int64_t, std::uint8_t>>* expected) {
    SimulatedTime time(LimitUs);
    platform::ScopedClock clock(time);
    ScopedPump pump(time);
    SimulatedLine line(time, writes, radio);
    line.Expect(expected);
    line.SetConditions(instrument.LineConditionsOfRun());
    instrument.Attach(line);
    kvtest::TestHost host;
    host.Port = std::make_unique<SimulatedPort>(line);
    host.Comm = host.Port.get();
    kvtest::ScopedHost installed(host);
    if (setup)
        setup(host);
    RunResult result;
    try {
        host.Comm->Open();
        ProgrammingProcedure procedure(true);
        result.Succeeded = routine(procedure);
    } catch (const SimulationStuck& stuck) {
        result.Stuck = true;
        result.Why = stuck.what();
    } catch (const RunDiverged&) {
        result.Diverged = true;
    }
    result.Ms = time.NowMs();
    result.EndUs = time.NowUs();
    // What the program wrote is on its way: it reaches the instrument even once the program has ended.
    if (!result.Stuck && !result.Diverged)
        time.RunThrough(line.ToDeviceFreeUs());
    result.ImageRight = instrument.ImageRight();
    // What the line brings for as long as one late answer is still an answer: a program that ended sooner
    // could have listened for it, so a twin must bring it too.
    try {
        if (!result.Stuck && !result.Diverged)
            time.RunThrough(time.NowUs() + HeardAfterEndUs);
    } catch (const RunDiverged&) {
        result.Diverged = true;
    }
    result.Arrivals = line.Arrivals();
    line.Expect(nullptr);
    host.Comm->Close();
    result.Messages = host.Messages;
    result.FramesHeard = instrument.FramesHeard();
    result.CommandsHeard = instrument.CommandsHeard();
    result.CommandHeardUs = instrument.CommandHeardUs();
    result.FrameHeardUs = instrument.FrameHeardUs();
    result.FrameStages = instrument.FrameStages();
    result.FrameParts = instrument.FrameParts();
    result.FrameHoldsFrameStart = instrument.FrameHoldsFrameStart();
    result.CommandParts = instrument.CommandParts();
    result.CommandExchanges = instrument.CommandExchanges();
    result.Departures = line.Departures();
    result.ReadHolds = line.ReadHolds();
    return result;
}

} // namespace kvsimtime
