// Reading the shipped full.per with every picture, as start-up does. Peak memory is reported as a counter
// (the process's high-water mark of resident memory).
#include "personalisation/Personalizzazione.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

long PeakResidentKiB() {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stol(Line.substr(6));
    return -1;
}

void ReadFullPer(benchmark::State& State) {
    const std::string Path = std::string(KV_BINARY_DIR) + "/bin/full.per";
    for (auto _ : State) {
        TPersonalizzazione Pers(CapacitaKestrovane);
        if (!Pers.ReadPersonalizzazioneFromFile(Path, rwEverything)) {
            State.SkipWithError("full.per cannot be read");
            break;
        }
        benchmark::DoNotOptimize(Pers.Prodotti.Count());
    }
    State.counters["peak_rss_KiB"] = static_cast<double>(PeakResidentKiB());
}

BENCHMARK(ReadFullPer)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
