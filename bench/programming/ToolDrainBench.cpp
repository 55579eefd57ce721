// The device data tool reading a serial number while the instrument chatters a byte every 100 ms: the tool
// drains the port for its two seconds before the request, and the window must stay alive meanwhile. Measured:
// the longest gap between the ticks of a 10 ms window timer over the whole operation (goal: 300 ms at worst),
// the median and worst of nine runs; counters: the operation's length, the ticks seen while draining and the
// longest gap among them.
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/SerialPorts.h"
#include "sim/ChatteringModel.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/ToolInstrument.h"
#include "support/ShippedBrands.h"
#include "tools/FrmTool.h"

#include "ComFunWin/SerialPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ChatterIntervalMs = 100;
constexpr int ChatterForMs = 30000; // far beyond the drain's limit
constexpr int TickMs = 10;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Worst(const std::vector<double>& Runs) {
    return *std::max_element(Runs.begin(), Runs.end());
}

void BM_ToolDrainGuiGap(benchmark::State& state) {
    kvtest::ShippedBrand("Tavrosyn");
    for (auto _ : state) {
        kvsim::SimPort line(false);
        SetSerialMapEntry(line.Path(), "COM7");
        auto* instrument = new kvsim::ToolInstrument(kvsim::ToolKind::Kh9400);
        kvsim::SimDevice device(
            line, std::make_unique<kvsim::ChatteringModel>(std::unique_ptr<kvsim::DeviceModel>(instrument),
                                                           ChatterIntervalMs, ChatterForMs));
        TSerialPort comm(nullptr);
        int portMessages = 0;
        TfrmTool tool(nullptr, {&comm, 7, [&](std::uint8_t) {
                                    ++portMessages;
                                }});
        tool.Show();
        tool.cmbDeviceList->SetItemIndex(
            tool.cmbDeviceList->Items()->IndexOf(pers->GetEtichettaProdotto("KH-9400")));
        tool.cmbDeviceListChange(nullptr);

        const int requestsBefore = instrument->Data().Requests;
        Clock::time_point lastTick = Clock::now();
        double longestGapMs = 0;
        double longestDrainGapMs = 0; // the gaps that end before the request goes out
        int ticksWhileDraining = 0;
        TTimer ticker(nullptr);
        ticker.SetInterval(TickMs);
        ticker.OnTimer = [&](TObject*) {
            const Clock::time_point now = Clock::now();
            const double gapMs = MsBetween(lastTick, now);
            longestGapMs = std::max(longestGapMs, gapMs);
            lastTick = now;
            if (instrument->Data().Requests == requestsBefore) {
                longestDrainGapMs = std::max(longestDrainGapMs, gapMs);
                ++ticksWhileDraining;
            }
        };
        const Clock::time_point start = Clock::now();
        lastTick = start;
        ticker.SetEnabled(true);
        tool.cmdSNReadClick(nullptr);
        ticker.SetEnabled(false);
        const Clock::time_point end = Clock::now();
        longestGapMs = std::max(longestGapMs, MsBetween(lastTick, end));

        if (portMessages != 0 || instrument->Data().Requests != requestsBefore + 1 ||
            tool.Action->Caption() != "Ok")
            state.SkipWithError("the serial number was not read");
        state.SetIterationTime(longestGapMs / 1000);
        state.counters["operation_ms"] = MsBetween(start, end);
        state.counters["drain_ticks"] = ticksWhileDraining;
        state.counters["drain_gap_ms"] = longestDrainGapMs;
    }
}

} // namespace

BENCHMARK(BM_ToolDrainGuiGap)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true);
