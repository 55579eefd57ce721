// The bar meter's repaint per value change (a bar of 400 x 24), against the framework's plain progress
// bar doing the same; and the processor time the tick dispatcher uses over 10 s of wall time with the
// elapsed-time counter counting and with nothing registered, against those 10 s.
#include "controls/GaBar.h"
#include "controls/GaFlash.h"
#include "controls/GaOpHourCounter.h"
#include "framework/Application.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int ChangesPerRun = 100;

void BM_GaProgressValueChange(benchmark::State& State) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 420, 60);
    auto* Bar = new TGaBar(&Form);
    Bar->SetBounds(10, 10, 400, 24);
    static_cast<TComponent*>(Bar)->Loaded();
    Form.Show();
    Application->ProcessMessages();
    int Value = 0;
    for (auto _ : State) {
        for (int I = 0; I < ChangesPerRun; ++I)
            Bar->SetValue(float(++Value % 101)); // paints the bar at once, inside the setter
    }
    State.counters["per_change_us"] =
        benchmark::Counter(double(State.iterations()) * ChangesPerRun,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GaProgressValueChange)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// The peer: the framework's progress bar of the same size, each change painted at once.
void BM_PlainProgressBarValueChange(benchmark::State& State) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 420, 60);
    auto* Bar = new TProgressBar(&Form);
    Bar->SetParent(&Form);
    Bar->SetBounds(10, 10, 400, 24);
    Form.Show();
    Application->ProcessMessages();
    int Value = 0;
    for (auto _ : State) {
        for (int I = 0; I < ChangesPerRun; ++I) {
            Bar->SetPosition(++Value % 101);
            Bar->Repaint();
        }
    }
    State.counters["per_change_us"] =
        benchmark::Counter(double(State.iterations()) * ChangesPerRun,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainProgressBarValueChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Runs the event loop for Seconds of wall time and reports the processor time it took.
void RunEventLoop(benchmark::State& State, int Seconds) {
    for (auto _ : State) {
        const double Cpu = kvtest::ProcessCpuMs();
        QElapsedTimer Wall;
        Wall.start();
        QEventLoop Loop;
        QTimer::singleShot(Seconds * 1000, &Loop, &QEventLoop::quit);
        Loop.exec();
        State.SetIterationTime(double(Wall.elapsed()) / 1000);
        State.counters["cpu_ms"] = kvtest::ProcessCpuMs() - Cpu;
        State.counters["cpu_share_pct"] = (kvtest::ProcessCpuMs() - Cpu) / double(Wall.elapsed()) * 100;
    }
}

void BM_TickDispatcherWithCounterRunning(benchmark::State& State) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 200, 60);
    auto* Counter = new TGaOpHourCounter(&Form);
    Counter->SetBounds(10, 10, 113, 28);
    static_cast<TComponent*>(Counter)->Loaded();
    Form.Show();
    Application->ProcessMessages();
    Counter->SetCount(true);
    RunEventLoop(State, 10);
    State.counters["seconds_counted"] = Counter->Seconds() + 60 * Counter->Minutes();
    Counter->SetCount(false);
}
BENCHMARK(BM_TickDispatcherWithCounterRunning)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The dispatcher's own share: an entry that fires at every tick and does nothing.
void DoNothing(int32_t, int32_t) {}

void BM_TickDispatcherWithAnIdleEntryEveryTick(benchmark::State& State) {
    GaFlashReset();
    AddProc(DoNothing, 0);
    RunEventLoop(State, 10);
    DelProc(DoNothing);
}
BENCHMARK(BM_TickDispatcherWithAnIdleEntryEveryTick)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_TickDispatcherWithNothingRegistered(benchmark::State& State) {
    GaFlashReset();
    RunEventLoop(State, 10);
    State.counters["timer_running"] = GaFlashTimerRunning() ? 1 : 0;
}
BENCHMARK(BM_TickDispatcherWithNothingRegistered)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
