// How soon Abort ends a programming run, wherever the run is waiting: per family, a run against the simulated
// instrument is timed once without Abort, then Abort is pressed at sixteen moments spread evenly over that
// length (each in a run of its own), so that the presses land in the waits the run spends its time in. The
// latency runs from the press, on the real clock, to the run's return with its port closed, whether the run
// was in the event loop or blocked in a read then (goal: 150 ms at worst). Counters: median and worst over
// the presses and how far into the run the worst one came, the presses that found the run over already or
// that the run did not end silently and without success, and the length of the run without Abort.
#include "OwnStoreMain.h"
#include "platform/Clock.h"
#include "programming/Families.h"
#include "programming/InstrumentRuns.h"
#include "utilfunctions/MessagePump.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using kvtest::EngineRig;
using kvtest::RunOutcome;

constexpr int Presses = 16;
constexpr std::size_t SectionSize = 2000;

std::int64_t NowMs() {
    return platform::Clock().NowMs();
}

// One run ready to start: the rig with its instrument, and the routine when it is not the whole run.
struct PreparedRun {
    std::unique_ptr<kvtest::FamilyRun> Family;
    std::unique_ptr<EngineRig> Own;
    std::function<bool(ProgrammingProcedure&)> Routine;

    EngineRig& Rig() { return Family ? Family->Rig : *Own; }
    RunOutcome Run() { return Routine ? Rig().Run(Routine) : Rig().Run(); }
};

using Prepare = std::function<std::unique_ptr<PreparedRun>()>;

// Each run starts from an empty settings store: the serial map entries that earlier runs leave there make
// every port open read a longer store, which would add to the latency of a press early in a run.
std::unique_ptr<PreparedRun> Fresh(const Prepare& prepare) {
    std::filesystem::remove(std::getenv("KESTROVANE_REGISTRY"));
    return prepare();
}

// Plays the window's event loop: it sleeps through the waits the run asks for, and the operator presses Abort
// at the chosen moment (never: -1). A press inside a wait ends that wait, as the click's event would.
class Operator {
public:
    Operator(TProgrammingHost& host, std::int64_t pressAt) : FHost(host), FPressAt(pressAt) {
        SetMessagePump([this](std::int64_t maxWaitMs) { Pump(maxWaitMs); });
    }
    ~Operator() { SetMessagePump(nullptr); }
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;
    bool Pressed() const { return FPressed; }

private:
    void Pump(std::int64_t maxWaitMs) {
        const std::int64_t now = NowMs();
        if (FPressAt >= 0 && !FPressed) {
            if (now < FPressAt && now + maxWaitMs < FPressAt) {
                platform::Clock().Sleep(maxWaitMs);
                return;
            }
            if (now < FPressAt)
                platform::Clock().Sleep(FPressAt - now);
            FHost.AbortRequested = true;
            FPressed = true;
            return;
        }
        if (maxWaitMs > 0)
            platform::Clock().Sleep(maxWaitMs);
    }

    TProgrammingHost& FHost;
    std::int64_t FPressAt;
    bool FPressed = false;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void AbortAtEveryWait(benchmark::State& state, const Prepare& prepare) {
    for (auto _ : state) {
        std::int64_t cleanMs = 0;
        {
            auto run = Fresh(prepare);
            Operator nobody(run->Rig().Host, -1);
            const RunOutcome outcome = run->Run();
            if (!outcome.Succeeded) {
                state.SkipWithError("the run without Abort failed");
                break;
            }
            cleanMs = outcome.Ms;
        }
        std::vector<double> latencies;
        double worstMs = 0;
        double worstAtMs = 0; // how far into the run the slowest press came
        int over = 0;
        int ignored = 0;
        for (int press = 0; press < Presses; ++press) {
            auto run = Fresh(prepare);
            const std::int64_t start = NowMs();
            const std::int64_t pressAt = start + cleanMs * (2 * press + 1) / (2 * Presses);
            Operator person(run->Rig().Host, pressAt);
            const RunOutcome outcome = run->Run();
            const std::int64_t ended = NowMs();
            if (!person.Pressed() || ended < pressAt) {
                ++over;
                continue;
            }
            if (outcome.Succeeded || outcome.Reported())
                ++ignored; // the run went on, or told the operator of a failure, after Abort
            const double latencyMs = double(ended - pressAt);
            if (latencyMs >= worstMs) {
                worstMs = latencyMs;
                worstAtMs = double(pressAt - start);
            }
            latencies.push_back(latencyMs);
        }
        if (latencies.empty()) {
            state.SkipWithError("every press came after the run");
            break;
        }
        const double median = Median(latencies);
        state.SetIterationTime(median / 1000);
        state.counters["median_ms"] = median;
        state.counters["worst_ms"] = worstMs;
        state.counters["worst_at_ms"] = worstAtMs;
        state.counters["presses"] = double(latencies.size());
        state.counters["after_end"] = over;
        state.counters["not_silent"] = ignored;
        state.counters["run_s"] = double(cleanMs) / 1000;
    }
}

void Register(const std::string& name, Prepare prepare) {
    benchmark::RegisterBenchmark(("AbortLatency/" + name).c_str(),
                                 [prepare](benchmark::State& state) { AbortAtEveryWait(state, prepare); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    for (const std::string& family : kvtest::FamilyNames())
        Register(family, [family] {
            auto run = std::make_unique<PreparedRun>();
            run->Family = kvtest::MakeFamily(family, SectionSize);
            return run;
        });
    for (const kvtest::InstrumentRun& family : kvtest::InstrumentFamilies())
        Register(family.Name, [family] {
            auto run = std::make_unique<PreparedRun>();
            run->Own = std::make_unique<EngineRig>();
            family.Prepare(*run->Own, 'B');
            run->Routine = family.Routine;
            return run;
        });
    return kvbench::RunInOwnStore(argc, argv);
}
