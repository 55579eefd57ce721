// A programming run against an instrument model whose line is paced at the rates the family sets, compared
// with the physical limit: every byte of the exchange on the wire at its rate plus the pauses the protocol
// mandates. Counters: the run's seconds, the limit's, their ratio (goal ≤ 1.05), and the processor share of
// the whole process (program and model) during the run.
#include "programming/Families.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t SectionSize = 8 * 1024;
constexpr std::size_t KernelSize = 64;
constexpr double BitsPerChar = 10.0;

double LineSeconds(double chars, double baud) {
    return chars * BitsPerChar / baud;
}

// The boot download: sync (one byte each way after the first 10 ms pass), 0x55 and 0xAA after the first
// 100 ms pass, the kernel's length and bytes echoed, its 0xAA; pauses of 500 ms before the kernel and
// after it.
double BootLimit(double bootBaud, bool pauseBeforeKernel) {
    return 0.010 + LineSeconds(2, bootBaud) + 0.100 + LineSeconds(2, bootBaud) +
           (pauseBeforeKernel ? 0.5 : 0) + LineSeconds(2 * (2 + KernelSize), bootBaud) +
           LineSeconds(1, bootBaud) + 0.5;
}

// Records of N bytes ("S", data, sum; answered "O" and "W") and the end record (answered "O").
double RecordLimit(double recordSize, double baud) {
    const double records = std::ceil(SectionSize / recordSize);
    return LineSeconds(records * (recordSize + 4) + recordSize + 3, baud);
}

double Limit(const std::string& family) {
    if (family == "records")
        return BootLimit(9600, true) + RecordLimit(32, 38400);
    if (family == "typed")
        return BootLimit(9600, true) + RecordLimit(128, 38400);
    // The kernel family at its section writer's rates: connect and baud command at 9600, then at 57600 the
    // open, card check, erase with its polls, the blocks (1034-byte frames, 7-byte answers) and the end;
    // pauses of 1000 ms after the baud change and before the blocks.
    const double blocks = double(SectionSize / 1024 + 1);
    const double small = 6 + 7; // a command without data and its answer
    return LineSeconds(small + 7 + 8, 9600) + 1.0 +
           LineSeconds(small + 9 + small + 1 + 3 * (small + 2), 57600) + 1.0 +
           LineSeconds(blocks * (1034 + 7) + small, 57600);
}

void ProgramPaced(benchmark::State& state, const std::string& family) {
    double runSeconds = 0, cpuMs = 0;
    for (auto _ : state) {
        auto run = kvtest::MakeFamily(family, SectionSize);
        run->Rig.Line().SetPacing(true);
        const double cpuBefore = kvtest::ProcessCpuMs();
        const kvtest::RunOutcome outcome = run->Rig.Run();
        cpuMs += kvtest::ProcessCpuMs() - cpuBefore;
        runSeconds += double(outcome.Ms) / 1000;
        if (!outcome.Succeeded || !run->FlashHoldsExpected())
            state.SkipWithError("the run did not program the flash");
    }
    const double limit = Limit(family);
    state.counters["run_s"] = runSeconds / double(state.iterations());
    state.counters["limit_s"] = limit;
    state.counters["ratio"] = runSeconds / double(state.iterations()) / limit;
    state.counters["cpu_share"] = cpuMs / 1000 / runSeconds;
}

BENCHMARK_CAPTURE(ProgramPaced, records, std::string("records"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramPaced, typed, std::string("typed"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramPaced, kernel, std::string("kernel"))->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
