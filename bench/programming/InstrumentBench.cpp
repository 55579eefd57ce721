// A 256 KiB image programmed through the memory protocol and the block protocol, each against its instrument
// with both directions of the line paced at the line rate. The peer is the physical limit: the time the bytes
// need on the wire at the family's rates plus the pauses the protocol itself prescribes. Counters: ratio =
// programming time / that limit (goal ≤ 1.05), cpu = processor time of the program (the process less the
// instrument's thread) per second of the run (goal ≤ 5 % of one core).
#include "programming/EngineRig.h"
#include "sim/FirmwareInstrument.h"
#include "sim/MemoryInstrument.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::size_t ImageBytes = 256 * 1024;

void Report(benchmark::State& state, double runMs, double limitMs, double programCpuMs) {
    state.SetIterationTime(runMs / 1000);
    state.counters["ratio"] = runMs / limitMs;
    state.counters["limit_s"] = limitMs / 1000;
    state.counters["cpu_pct"] = 100 * programCpuMs / runMs;
}

void MemoryProtocol(benchmark::State& state) {
    for (auto _ : state) {
        kvtest::EngineRig rig;
        rig.Serve(std::make_unique<kvsim::MemoryInstrument>(kvsim::MemoryOptions{.GreetingDelayMs = 0}));
        rig.Line().SetPacing(true);
        const kvsim::SimDevice& device = rig.Device();
        rig.UseFirmware({{"vuxlEMA-640", kvtest::SeededBytes(ImageBytes, 1)}});
        const double cpuBefore = kvtest::ProcessCpuMs() - device.CpuMs();
        const kvtest::RunOutcome outcome =
            rig.Run([](ProgrammingProcedure& p) { return p.WriteMemoryImage(true, false); });
        const double programCpu = kvtest::ProcessCpuMs() - device.CpuMs() - cpuBefore;
        if (!outcome.Succeeded)
            state.SkipWithError("run failed");
        // 57600 baud, 10 bits a character: greeting, text, start and its answer, prepare, the erase chatter,
        // every block with its answer, the end command.
        const double blocks = ImageBytes / 512 + 1;
        const double bytes = 31 + 22 + 1 + 12 + 3 + 20 + blocks * (513 + 12) + 1;
        const double waitsMs = 2000 + 1100 + 50 + 100 + 2000;
        Report(state, double(outcome.Ms), bytes / 5760.0 * 1000 + waitsMs, programCpu);
    }
}

void BlockProtocol(benchmark::State& state) {
    for (auto _ : state) {
        kvtest::EngineRig rig;
        rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
        rig.Line().SetPacing(true);
        const kvsim::SimDevice& device = rig.Device();
        kvtest::Bytes image = kvtest::SeededBytes(512 * 1024, 2);
        std::fill(image.begin() + ImageBytes, image.end(), 0xFF);
        rig.UseFirmware({{"3860", image}});
        rig.Host.BaudItem = 4;
        const double cpuBefore = kvtest::ProcessCpuMs() - device.CpuMs();
        const kvtest::RunOutcome outcome = rig.Run([](ProgrammingProcedure& p) {
            p.ReadSectionImage(0, true);
            return p.WriteBlockImage(true, false);
        });
        const double programCpu = kvtest::ProcessCpuMs() - device.CpuMs() - cpuBefore;
        if (!outcome.Succeeded)
            state.SkipWithError("run failed");
        // The handshake at 9600 baud (start, enquiry, connect, baud and their answers), then the blocks with
        // their answers and the restart at 115200.
        const double handshakeBytes = 3 + 2 + 3 + 5 + 4 + 5;
        const double blockBytes = double(ImageBytes / 1024) * (1032 + 5) + 3;
        // After the enquiry, the connect and baud answers read a byte per 100 ms pass, and the pauses before
        // and after the blocks.
        const double waitsMs = 10 + 500 + 500 + 500 + 500 + 500 + 2000;
        Report(state, double(outcome.Ms),
               handshakeBytes / 960.0 * 1000 + blockBytes / 11520.0 * 1000 + waitsMs, programCpu);
    }
}

BENCHMARK(MemoryProtocol)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BlockProtocol)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The runs name their ports in a settings store of their own.
    const std::string store =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(::getpid()) + ".reg"))
            .string();
    ::setenv("KESTROVANE_REGISTRY", store.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(store);
    return 0;
}
