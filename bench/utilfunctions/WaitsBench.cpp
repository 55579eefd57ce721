// How late the waits end and how much processor time they take while they wait, beside a plain sleep of the
// same length (the system timer's own lateness): WaitMilliseconds and Delay in the event loop, a numbered
// time-out polled to its end, the spacing of the event loop's timer and of the timer with its own thread, and
// a thread that sleeps or waits for an event off the GUI thread. Each benchmark takes many samples in one run
// and reports their median and worst; the processor time is the process's (or the waiting thread's) against
// the wall time the samples took, in per cent of one core.
#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "framework/SyncObjs.h"
#include "framework/Thread.h"
#include "imaging/Delay.h"
#include "imaging/ImTimer.h"
#include "support/ProcessCpu.h"
#include "utilfunctions/Waits.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using TWall = std::chrono::steady_clock;

double MsSince(TWall::time_point Start) {
    return std::chrono::duration<double, std::milli>(TWall::now() - Start).count();
}

double ThreadCpuMs() {
    timespec Now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e3 + double(Now.tv_nsec) / 1e6;
}

// Median and worst of the samples, as counters named Name_median_ms and Name_worst_ms.
void ReportSpread(benchmark::State& State, const char* Name, std::vector<double> Samples) {
    std::sort(Samples.begin(), Samples.end());
    State.counters[std::string(Name) + "_median_ms"] = Samples[Samples.size() / 2];
    State.counters[std::string(Name) + "_worst_ms"] = Samples.back();
}

// Waits Samples times with Wait, which should take ExpectedMs, and reports how late each wait ended and the
// process's processor time over the waits.
void MeasureWait(benchmark::State& State, double ExpectedMs, const std::function<void()>& Wait) {
    constexpr int Samples = 40;
    Application->ProcessMessages();
    for (auto _ : State) {
        std::vector<double> Late;
        const double CpuBefore = kvtest::ProcessCpuMs();
        const auto Begin = TWall::now();
        for (int I = 0; I < Samples; ++I) {
            const auto Start = TWall::now();
            Wait();
            Late.push_back(MsSince(Start) - ExpectedMs);
        }
        State.counters["cpu_pct_of_core"] = (kvtest::ProcessCpuMs() - CpuBefore) / MsSince(Begin) * 100;
        ReportSpread(State, "late", Late);
    }
}

void BM_WaitMilliseconds50(benchmark::State& State) {
    // It waits more than the time asked: 51 ms at least.
    MeasureWait(State, 51, [] { WaitMilliseconds(50); });
}
BENCHMARK(BM_WaitMilliseconds50)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Delay50(benchmark::State& State) {
    MeasureWait(State, 50, [] { Imutils::Delay(50); });
}
BENCHMARK(BM_Delay50)->Iterations(1)->Unit(benchmark::kMillisecond);

// A polling loop on a numbered time-out: each poll yields a millisecond in the event loop.
void BM_TimeoutPolledToItsEnd50(benchmark::State& State) {
    int Polls = 0;
    MeasureWait(State, 50, [&Polls] {
        StartTimeout(0, 50);
        while (TimeoutRemaining(0) != 0)
            ++Polls;
    });
    State.counters["polls_per_wait"] = double(Polls) / 40;
}
BENCHMARK(BM_TimeoutPolledToItsEnd50)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SleepFor50(benchmark::State& State) {
    MeasureWait(State, 50, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
}
BENCHMARK(BM_SleepFor50)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the event loop until Ticks ticks of 20 ms came from Start (which starts the timer and calls Tick at
// each one), and reports how far each spacing was from 20 ms and the processor time.
void MeasureTicks(benchmark::State& State, const std::function<void(std::function<void()> Tick)>& Start,
                  const std::function<void()>& Stop) {
    constexpr int Ticks = 50;
    for (auto _ : State) {
        std::vector<TWall::time_point> At;
        const double CpuBefore = kvtest::ProcessCpuMs();
        const auto Begin = TWall::now();
        Start([&At] { At.push_back(TWall::now()); });
        while (At.size() < Ticks + 1)
            Application->HandleMessage(1000);
        Stop();
        State.counters["cpu_pct_of_core"] = (kvtest::ProcessCpuMs() - CpuBefore) / MsSince(Begin) * 100;
        std::vector<double> Off;
        for (size_t I = 1; I < At.size(); ++I)
            Off.push_back(
                std::abs(std::chrono::duration<double, std::milli>(At[I] - At[I - 1]).count() - 20));
        ReportSpread(State, "off_interval", Off);
    }
}

void BM_TimerTicks20(benchmark::State& State) {
    TTimer Timer(nullptr);
    MeasureTicks(
        State,
        [&Timer](std::function<void()> Tick) {
            Timer.SetInterval(20);
            Timer.OnTimer = [Tick](TObject*) {
                Tick();
            };
            Timer.SetEnabled(true);
        },
        [&Timer] { Timer.SetEnabled(false); });
}
BENCHMARK(BM_TimerTicks20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImTimerTicks20(benchmark::State& State) {
    TImTimer Timer(nullptr);
    Timer.SetInterval(20);
    MeasureTicks(
        State, [&Timer](std::function<void()> Tick) { Timer.SetOnTimer([Tick](TObject*) { Tick(); }); },
        [&Timer] { Timer.SetOnTimer(nullptr); });
}
BENCHMARK(BM_ImTimerTicks20)->Iterations(1)->Unit(benchmark::kMillisecond);

// A thread that waits off the GUI thread, as a port's helper thread does: Samples waits of 100 ms each, timed
// and charged to the thread itself.
class TWaitingThread : public TThread {
public:
    explicit TWaitingThread(std::function<void()> Wait) : TThread(true), FWait(std::move(Wait)) {}
    ~TWaitingThread() override { TerminateAndWait(); }
    void SleepHere(unsigned Ms) { Sleep(Ms); }
    std::vector<double> Late;
    double CpuMs = 0;
    double WallMs = 0;

protected:
    void Execute() override {
        constexpr int Samples = 20;
        const double CpuBefore = ThreadCpuMs();
        const auto Begin = TWall::now();
        for (int I = 0; I < Samples; ++I) {
            const auto Start = TWall::now();
            FWait();
            Late.push_back(MsSince(Start) - 100);
        }
        CpuMs = ThreadCpuMs() - CpuBefore;
        WallMs = MsSince(Begin);
    }

private:
    std::function<void()> FWait;
};

void MeasureThreadWait(benchmark::State& State, const std::function<void(TWaitingThread&)>& Wait) {
    for (auto _ : State) {
        TWaitingThread* Self = nullptr;
        TWaitingThread Thread([&Self, &Wait] { Wait(*Self); });
        Self = &Thread;
        Thread.Start();
        Thread.WaitFor();
        State.counters["thread_cpu_pct_of_core"] = Thread.CpuMs / Thread.WallMs * 100;
        ReportSpread(State, "late", Thread.Late);
    }
}

void BM_ThreadSleep100(benchmark::State& State) {
    MeasureThreadWait(State, [](TWaitingThread& Thread) { Thread.SleepHere(100); });
}
BENCHMARK(BM_ThreadSleep100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThreadEventWaitTimesOut100(benchmark::State& State) {
    TEvent Event(true, false);
    MeasureThreadWait(State, [&Event](TWaitingThread&) { Event.WaitFor(100); });
}
BENCHMARK(BM_ThreadEventWaitTimesOut100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
