// The Bluetooth cable path with a 256 KiB image, against the simulated cable and the instrument behind its
// link, the program's line paced at its rates. The peer is the physical limit: the cable module's command
// exchange at 38400 baud, the firmware frame, the block handshake and the blocks at 57600, plus the waits the
// path and the block protocol prescribe. Counters: ratio = run / limit (goal ≤ 1.05). Then the abort latency
// from each kind of wait of the path: the time from the press to the end of the run (goal ≤ 150 ms).
#include "programming/AbortWhen.h"
#include "programming/EngineRig.h"
#include "sim/CableModel.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using kvsim::CableFault;
using kvsim::CableModel;

constexpr std::size_t ImageBytes = 256 * 1024;
constexpr double CharsPerSecond38400 = 3840;
constexpr double CharsPerSecond57600 = 5760;

// The Free2Move module's frames and replies, both ways: two pings; the inquiry and its stream (three
// modules); the master type's role, rate (with the version and extended-mode commands), name, service, the
// two addresses, the connection command and the PIN; the remote rate and address; the exit.
constexpr double ModuleChars = 18 + 58 + 104 + 44 + 5;
// The path's own waits: after command mode, the module's restart, after the port opens and after the link.
constexpr double PathWaitsMs = 100 + 6000 + 200 + 200;
// The firmware frame's wait, then the block protocol's: the enquiry's first pass, after it, the connect
// answer's five 100 ms passes, before the blocks, after them, and the restart.
constexpr double ProtocolWaitsMs = 500 + 10 + 500 + 500 + 500 + 500 + 2000;

double LimitMs() {
    const double blockChars = 5 + (3 + 2 + 3 + 5) + double(ImageBytes / 1024) * (1032 + 5) + 3;
    return (ModuleChars / CharsPerSecond38400 + blockChars / CharsPerSecond57600) * 1000 + PathWaitsMs +
           ProtocolWaitsMs;
}

kvtest::Bytes HalfWrittenImage() {
    kvtest::Bytes image = kvtest::SeededBytes(512 * 1024, 2);
    std::fill(image.begin() + ImageBytes, image.end(), 0xFF);
    return image;
}

void CablePath(benchmark::State& state) {
    const kvtest::Bytes image = HalfWrittenImage();
    for (auto _ : state) {
        kvtest::EngineRig rig(true);
        rig.UseFirmware({{"3185", image}});
        rig.Host.ConnectionSelection = 2;
        CableModel& cable = rig.Serve(std::make_unique<CableModel>());
        rig.Line().SetPacing(true);
        const kvtest::RunOutcome outcome = rig.Run();
        const auto images = cable.Images();
        if (!outcome.Succeeded || images.empty() || images.back() != image)
            state.SkipWithError("the run did not program the instrument");
        state.SetIterationTime(double(outcome.Ms) / 1000);
        state.counters["ratio"] = double(outcome.Ms) / LimitMs();
        state.counters["limit_s"] = LimitMs() / 1000;
    }
}

// Abort pressed once the run is in the wait that Due recognises.
void AbortLatency(benchmark::State& state, CableFault fault, bool silent,
                  std::function<bool(const CableModel&)> due) {
    for (auto _ : state) {
        kvtest::EngineRig rig(true);
        rig.UseFirmware({{"3185", HalfWrittenImage()}});
        rig.Host.ConnectionSelection = 2;
        kvsim::CableOptions options;
        options.Fault = fault;
        CableModel& cable = rig.Serve(std::make_unique<CableModel>(options));
        kvsim::Faults faults;
        faults.Silent = silent;
        rig.Device().SetFaults(faults);
        const std::int64_t start = kvtest::RealMs();
        kvtest::AbortWhen person(rig.Host, [&] { return kvtest::RealMs() - start > 300 && due(cable); });
        const kvtest::RunOutcome outcome = rig.Run();
        const std::int64_t ended = kvtest::RealMs();
        if (person.PressedAt() < 0 || outcome.Succeeded || !outcome.Messages.empty())
            state.SkipWithError("the run did not end by the abort");
        state.SetIterationTime(double(ended - person.PressedAt()) / 1000);
    }
}

BENCHMARK(CablePath)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(AbortLatency, command_mode, CableFault::None, true, [](const CableModel&) { return true; })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(AbortLatency, module_restart, CableFault::None, false,
                  [](const CableModel& cable) { return cable.Linked(); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(AbortLatency, link_wait, CableFault::NoLink, false,
                  [](const CableModel&) { return frmMain->Comm->Connected(); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(AbortLatency, blocks, CableFault::None, false,
                  [](const CableModel& cable) { return cable.Carried() > 20000; })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace
