// Programming runs of the record, acknowledged-block and kernel families against their instrument models,
// with a 256 KiB section and the line paced at the rates the family sets, compared with the physical limit
// (LineLimit.h). Counters: the run's seconds, the limit's, their ratio (goal ≤ 1.05) and the program's share
// of one core during the run (goal ≤ 5 %).
#include "LineLimit.h"
#include "OwnStoreMain.h"
#include "programming/Families.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using kvbench::BootDownloadLimit;
using kvbench::KernelCommandLimit;
using kvbench::LineSeconds;
using kvbench::RecordsLimit;

constexpr double SectionSize = 256 * 1024;
constexpr double KernelSize = 64;
constexpr double ProbeKernelSize = 40;

using Routine = std::function<bool(ProgrammingProcedure&)>;

// The plain and typed record writers: boot download, the 500 ms pause, records at 38400.
double BootRecordsLimit(double recordSize) {
    return BootDownloadLimit(9600, KernelSize, true) + 0.5 + RecordsLimit(SectionSize, recordSize, 38400);
}

// The staged writer: (type 12: the connect command and a 2 s pause,) the firmware frame and its 300 ms, the
// boot download without the first pause, 500 ms, 0x55 answered within the first 100 ms pass at 38400, 500 ms,
// 128-byte records.
double StagedLimit(bool connectFirst) {
    return (connectFirst ? KernelCommandLimit(0, 0, 9600) + 2.0 : 0) + 0.3 +
           BootDownloadLimit(9600, KernelSize, false) + 0.5 + 0.100 + 0.5 +
           RecordsLimit(SectionSize, 128, 38400);
}

// The probe path: the block protocol's start frame, the firmware enquiry running out after 2 s, the probe
// kernel's download and its processor name ended by 100 ms of silence, then the plain record writer.
double ProbedLimit() {
    return 2.0 + BootDownloadLimit(9600, ProbeKernelSize, true) + LineSeconds(4, 38400) + 0.100 +
           BootRecordsLimit(32);
}

// The 9400 family: the wake frame and 1 s, sync and 0x55, the kernel echoed, 0xAA within the first 100 ms
// pass, the setup command and 100 ms; at 115200 the open, write and first bank header, each followed by
// 100 ms; 64-byte blocks each answered; at each of the next three banks the bank's end, the write command and
// the header, each followed by 100 ms; the last bank's end and 1 s.
double AckedLimit() {
    const double blocks = SectionSize / 64;
    return 1.0 + 0.010 + LineSeconds(2 + 2 * (2 + KernelSize), 9600) + 0.100 + 0.100 + 3 * 0.100 +
           LineSeconds(blocks * 66, 115200) + 3 * 3 * 0.100 + 1.0;
}

// The kernel family at its section writer's rates: connect and baud command at 9600, 1 s, then at 57600 the
// open, card check, erase and its three polls, 1 s, a block more than the whole blocks of the section, end.
double KernelLimit() {
    const double blocks = std::floor(SectionSize / 1024) + 1;
    return KernelCommandLimit(0, 0, 9600) + KernelCommandLimit(1, 0, 9600) + 1.0 +
           KernelCommandLimit(0, 9, 57600) + KernelCommandLimit(0, 1, 57600) +
           KernelCommandLimit(0, 0, 57600) + 3 * KernelCommandLimit(0, 2, 57600) + 1.0 +
           blocks * KernelCommandLimit(1028, 0, 57600) + KernelCommandLimit(0, 0, 57600);
}

void ProgramPaced(benchmark::State& state, const std::string& family, double limit, const Routine& routine) {
    for (auto _ : state) {
        auto run = kvtest::MakeFamily(family, std::size_t(SectionSize));
        run->Rig.Line().SetPacing(true);
        const double cpuBefore = kvtest::ProcessCpuMs() - run->Rig.Device().CpuMs();
        const kvtest::RunOutcome outcome = routine ? run->Rig.Run(routine) : run->Rig.Run();
        const double programCpu = kvtest::ProcessCpuMs() - run->Rig.Device().CpuMs() - cpuBefore;
        if (!outcome.Succeeded || !run->FlashHoldsExpected())
            state.SkipWithError("the run did not program the flash");
        kvbench::ReportPaced(state, double(outcome.Ms) / 1000, limit, programCpu);
    }
}

void Register(const char* name, const std::string& family, double limit, Routine routine = nullptr) {
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { ProgramPaced(state, family, limit, routine); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv) {
    Register("Records/plain", "records", BootRecordsLimit(32));
    Register("Records/typed", "typed", BootRecordsLimit(128));
    Register("Records/staged11", "staged", StagedLimit(false));
    Register("Records/staged12", "staged", StagedLimit(true),
             [](ProgrammingProcedure& p) { return p.ProgramBootRecordsStaged(true, 0, 12, nullptr); });
    Register("Records/probed", "probed", ProbedLimit());
    Register("AckedBlocks", "acked", AckedLimit());
    Register("KernelFrames", "kernel", KernelLimit());
    return kvbench::RunInOwnStore(argc, argv);
}
