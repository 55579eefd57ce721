// Module and instrument sequences against their paced models: each run's time over the time its bytes need
// on the line both ways plus the pauses the drivers must make; and how soon an abort ends a driver's wait.
#include "PacedLine.h"

#include "ComFunWin/Ezurio.h"
#include "ComFunWin/Free2Move.h"
#include "ComFunWin/SerialTestSupport.h"
#include "ComFunWin/SerialeDriver.h"
#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "sim/EzurioModule.h"
#include "sim/Free2MoveModule.h"
#include "sim/ServiceDataInstrument.h"
#include "sim/SimDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using kvbench::PacedLine;

using Clock = std::chrono::steady_clock;

template <class Run>
void Measure(benchmark::State& state, Run&& run) {
    double ratioSum = 0;
    for (auto _ : state) {
        const auto [elapsed, limit] = run();
        state.SetIterationTime(elapsed);
        ratioSum += elapsed / limit;
        state.counters["limit_ms"] = limit * 1000;
    }
    state.counters["ratio"] = ratioSum / double(state.iterations());
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Configuring a Free2Move module as R-TOSVA: nine commands at 9600 baud, no pauses of its own.
void BM_Free2MoveConfigure(benchmark::State& state) {
    Measure(state, [] {
        PacedLine line(new kvsim::Free2MoveModule);
        IFree2Move adapter(nullptr);
        adapter.SetBaudRate(7);
        adapter.SetPort(line.Port.Name);
        adapter.Open_Vuxl();
        const auto start = Clock::now();
        if (!adapter.ConfigureByType(4, false) || !adapter.ReadSetup(true, true, true, true, true))
            std::abort();
        return std::pair{Since(start), line.LineSeconds(9600)};
    });
}

// Configuring an Ezurio module as a slave: each command waits 100 ms before it is sent.
void BM_EzurioConfigure(benchmark::State& state) {
    Measure(state, [] {
        auto* module = new kvsim::EzurioModule;
        kvsim::EzurioSetup setup;
        setup.CommandMode = true;
        module->Preset(setup);
        PacedLine line(module);
        IEzurio adapter(nullptr);
        adapter.SetPort(line.Port.Name);
        adapter.Open_Vuxl();
        const auto start = Clock::now();
        if (!adapter.ConfigureByType(5, false))
            std::abort();
        const double commands = double(module->Setup().Commands.size());
        return std::pair{Since(start), line.LineSeconds(115200) + commands * 0.100};
    });
}

// Reading a gas analyser's serial number at 9600 baud, the request written byte by byte.
void BM_ZaqReadSerial(benchmark::State& state) {
    Measure(state, [] {
        PacedLine line(new kvsim::ServiceDataInstrument(kvsim::ServiceFamily::Zaq));
        TZaqSeriale gas(nullptr, 150, 0x11, 7, std::stoi(line.Port.Name.substr(3)));
        gas.Open();
        AnsiString serial;
        const auto start = Clock::now();
        for (int i = 0; i < 5; ++i)
            if (gas.ReadSerialNumber(serial) != 0)
                std::abort();
        return std::pair{Since(start), line.LineSeconds(9600)};
    });
}

// From the abort to the end of the wait it ended, for each kind of wait; the goal is 150 ms, except for the
// module's guard times, which an abort never shortens.
template <class Wait>
void AbortLatency(benchmark::State& state, Wait&& wait) {
    for (auto _ : state) {
        kvtest::SimulatedDevice port;
        kvsim::SimDevice device(port.Sim, std::make_unique<kvsim::Free2MoveModule>());
        kvsim::Faults silent;
        silent.Silent = true;
        device.SetFaults(silent);
        Clock::time_point aborted;
        const double ms = wait(
            port.Name,
            [&](IBluetooth& adapter) {
                auto* timer = new TTimer(&adapter);
                timer->SetInterval(150);
                timer->OnTimer = [&, timer](TObject*) {
                    timer->SetEnabled(false);
                    aborted = Clock::now();
                    adapter.SetAbort(true);
                };
                timer->SetEnabled(true);
            },
            aborted);
        state.SetIterationTime(ms / 1000);
    }
}

void BM_AbortReplyWait(benchmark::State& state) {
    AbortLatency(state, [](const std::string& name, auto arm, Clock::time_point& aborted) {
        IFree2Move adapter(nullptr);
        adapter.SetPort(name);
        adapter.Open_Vuxl();
        arm(adapter);
        adapter.Scan(); // 32 s without the abort
        return Since(aborted) * 1000;
    });
}

void BM_AbortEscapePause(benchmark::State& state) {
    AbortLatency(state, [](const std::string& name, auto arm, Clock::time_point& aborted) {
        IEzurio adapter(nullptr);
        adapter.SetPort(name);
        adapter.Open_Vuxl();
        arm(adapter);
        adapter.EnterCommandMode(1); // the BREAK is held its full 1000 ms, then the escape ends
        return Since(aborted) * 1000;
    });
}

void BM_AbortCommandPause(benchmark::State& state) {
    AbortLatency(state, [](const std::string& name, auto arm, Clock::time_point& aborted) {
        IEzurio adapter(nullptr);
        adapter.SetPort(name);
        adapter.Open_Vuxl();
        arm(adapter);
        adapter.Driver()->Pause(1000); // as before each Ezurio command
        return Since(aborted) * 1000;
    });
}

} // namespace

BENCHMARK(BM_Free2MoveConfigure)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EzurioConfigure)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZaqReadSerial)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AbortReplyWait)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AbortEscapePause)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AbortCommandPause)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
