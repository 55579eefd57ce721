// The Bluetooth module window's programming sequences against their paced models: each run's time over the
// time its bytes need on the line plus the waits the sequence must make (the Free2Move tries before an Ezurio
// module answers, the Ezurio escape and command pauses); and how soon the window's Abort ends each wait
// (goal: 150 ms at worst).
#include "PacedLine.h"

#include "ComFunWin/Free2Move.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "sim/EzurioModule.h"
#include "sim/Free2MoveModule.h"
#include "tools/FrmWireless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

using kvbench::PacedLine;
using Clock = std::chrono::steady_clock;

constexpr int Free2MoveBaud = 38400; // the Free2Move adapter's port rate
constexpr int EzurioBaud = 9600;     // the Ezurio escape's and commands' rate
// Four pings of 500 ms go unanswered before the window tries an Ezurio module.
constexpr double Free2MoveTriesSeconds = 4 * 0.500;
// The escape with the module's reset: 100 ms, BREAK 1000 ms, 800 + 315 + 315 ms around the escapes, 210 ms,
// and 500 ms after the answer.
constexpr double EzurioEscapeSeconds = 3.240;
constexpr double EzurioCommandPauseSeconds = 0.100;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window whose instructions are answered OK at once and whose messages are counted.
struct WindowUnderTest {
    WindowUnderTest() {
        SetMessageBoxHook([this](const AnsiString&, const AnsiString&, int) {
            ++Messages;
            return IDOK;
        });
        Window.OnInstructions = [](const std::vector<TWirelessInstruction>&) {
            return true;
        };
    }
    ~WindowUnderTest() { SetMessageBoxHook(nullptr); }
    void Choose(int Item) {
        Window.ProdottoComboBox->SetItemIndex(Item);
        Window.ProdottoComboBoxChange(nullptr);
    }
    static void Select(TComboBox* List, const std::string& Port) {
        List->SetItemIndex(List->Items()->IndexOf(Port));
    }
    void ProgramOrDie() {
        Window.cmdProgramAbortClick(nullptr);
        if (Messages != 0 || Window.ProgramEsitoLabel->Caption() != "CORRECT PROGRAMMING")
            std::abort();
    }

    int Messages = 0;
    TfrmWireless Window{nullptr};
};

void Report(benchmark::State& state, double Seconds, double LimitSeconds) {
    state.SetIterationTime(Seconds);
    state.counters["limit_ms"] = LimitSeconds * 1000;
    state.counters["ratio"] = Seconds / LimitSeconds;
}

// A Free2Move module with its CTS on, so that no link is dropped first.
PacedLine* Free2MoveLine() {
    auto* line = new PacedLine(new kvsim::Free2MoveModule);
    line->Port.Sim.SetCts(true);
    return line;
}

// NK-160 slave on a Free2Move module: connection, configuration, read-back, verification, exit.
void BM_WindowSingleFree2Move(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<PacedLine> line(Free2MoveLine());
        WindowUnderTest run;
        run.Choose(0);
        run.Select(run.Window.SPortComboBox, line->Port.Name);
        const auto start = Clock::now();
        run.ProgramOrDie();
        Report(state, Since(start), line->LineSeconds(Free2MoveBaud));
    }
}

// The same exchanges through the adapter alone, without the window: the peer of the run above.
void BM_AdapterSingleFree2Move(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<PacedLine> line(Free2MoveLine());
        const auto start = Clock::now();
        IFree2Move adapter(nullptr);
        adapter.SetPort(line->Port.Name);
        adapter.Open_Vuxl();
        if (!adapter.StartConfig(24, 0) || !adapter.ConfigureByType(24, false) ||
            !adapter.ReadSetup(true, true, true, true, true) || !adapter.ExitConfigMode())
            std::abort();
        Report(state, Since(start), line->LineSeconds(Free2MoveBaud));
    }
}

// KIT NK-27X on two Free2Move modules: module 1, then module 2 linked to it.
void BM_WindowPairFree2Move(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<PacedLine> slave(Free2MoveLine());
        std::unique_ptr<PacedLine> master(Free2MoveLine());
        WindowUnderTest run;
        run.Choose(13);
        run.Select(run.Window.SPortComboBox, slave->Port.Name);
        run.Select(run.Window.MPortComboBox, master->Port.Name);
        const auto start = Clock::now();
        run.ProgramOrDie();
        Report(state, Since(start), slave->LineSeconds(Free2MoveBaud) + master->LineSeconds(Free2MoveBaud));
    }
}

// NK-160 slave on an Ezurio module, found after the Free2Move tries.
void BM_WindowSingleEzurio(benchmark::State& state) {
    for (auto _ : state) {
        auto* module = new kvsim::EzurioModule;
        PacedLine line(module);
        line.Port.Sim.SetCts(true);
        WindowUnderTest run;
        run.Choose(0);
        run.Select(run.Window.SPortComboBox, line.Port.Name);
        const auto start = Clock::now();
        run.ProgramOrDie();
        const auto commands = module->Setup().Commands;
        const double at = double(std::count_if(commands.begin(), commands.end(),
                                               [](const std::string& c) { return c.rfind("AT", 0) == 0; }));
        Report(state, Since(start),
               line.LineSeconds(EzurioBaud) + Free2MoveTriesSeconds + EzurioEscapeSeconds +
                   at * EzurioCommandPauseSeconds);
    }
}

// From the window's Abort to the end of the operation, while it waits in the given stage: a Free2Move ping,
// a configuration command, the inquiry, and the Ezurio escape that begins once the Free2Move tries are over.
enum class Stage { Connect, Configure, Inquiry, EzurioEscape };

double Worst(const std::vector<double>& Runs) {
    return *std::max_element(Runs.begin(), Runs.end());
}

void BM_WindowAbort(benchmark::State& state) {
    const auto stage = Stage(state.range(0));
    for (auto _ : state) {
        kvtest::SimulatedDevice port;
        kvsim::SimDevice device(port.Sim, std::make_unique<kvsim::Free2MoveModule>());
        if (stage == Stage::Connect || stage == Stage::EzurioEscape) {
            kvsim::Faults silent;
            silent.Silent = true;
            device.SetFaults(silent);
        } else {
            kvsim::FaultPlan plan; // the two pings answered, nothing after them
            for (int index = 2; index < 64; ++index)
                plan[index] = {kvsim::ReplyFault::Drop, 0};
            device.SetPlan(plan);
        }
        WindowUnderTest run;
        TfrmWireless& w = run.Window;
        const bool scan = stage == Stage::Inquiry;
        if (scan) {
            w.PageControl->SetActivePage(w.ScanTabSheet);
            run.Select(w.ScanPortComboBox, port.Name);
        } else {
            run.Choose(0);
            run.Select(w.SPortComboBox, port.Name);
        }
        Clock::time_point aborted;
        TTimer timer(nullptr);
        timer.SetInterval(stage == Stage::EzurioEscape ? 2400 : 300);
        timer.OnTimer = [&](TObject*) {
            timer.SetEnabled(false);
            aborted = Clock::now();
            if (scan)
                w.cmdScanAbortClick(nullptr);
            else
                w.cmdProgramAbortClick(nullptr);
        };
        timer.SetEnabled(true);
        if (scan)
            w.cmdScanAbortClick(nullptr);
        else
            w.cmdProgramAbortClick(nullptr);
        if (timer.Enabled() || run.Messages != 0)
            std::abort();
        state.SetIterationTime(Since(aborted));
    }
}

} // namespace

BENCHMARK(BM_WindowSingleFree2Move)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AdapterSingleFree2Move)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowPairFree2Move)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowSingleEzurio)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowAbort)
    ->ArgName("stage")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true);
