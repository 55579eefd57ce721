// Waits and animation against their physical limits: the lateness and processor time of Delay(100) beside a
// plain sleep of the same length (the system timer's own lateness), over 50 waits each.
#include "framework/Application.h"
#include "imaging/Delay.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

double CpuMs() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
           double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

// Waits 100 ms with Wait, 50 times, and reports the lateness (median and worst) and processor time per wait.
void MeasureWait(benchmark::State& State, const std::function<void()>& Wait) {
    constexpr int Waits = 50;
    for (auto _ : State) {
        std::vector<double> Late;
        const double CpuBefore = CpuMs();
        for (int i = 0; i < Waits; ++i) {
            const auto Start = std::chrono::steady_clock::now();
            Wait();
            Late.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count() -
                100.0);
        }
        const double Cpu = (CpuMs() - CpuBefore) / Waits;
        std::sort(Late.begin(), Late.end());
        State.counters["late_median_ms"] = Late[Waits / 2];
        State.counters["late_worst_ms"] = Late.back();
        State.counters["cpu_ms_per_wait"] = Cpu;
    }
}

void BM_Delay100(benchmark::State& State) {
    MeasureWait(State, [] { Imutils::Delay(100); });
}
BENCHMARK(BM_Delay100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SleepFor100(benchmark::State& State) {
    MeasureWait(State, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
}
BENCHMARK(BM_SleepFor100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    static char Name[] = "animation_bench";
    char* QtArgv[] = {Name, nullptr};
    {
        TApplication App(QtArgc, QtArgv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
