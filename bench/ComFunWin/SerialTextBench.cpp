// What the port's text handling costs per received byte: the packet splitter against a bare scan for the same
// stop string, and the terminal screen against the fastest line rate a port offers (256000 baud).
#include "ComFunWin/SerialDataPacket.h"
#include "ComFunWin/SerialTermScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t StreamBytes = 1 << 20;
constexpr std::size_t ChunkBytes = 64;                      // what one receive event typically brings
constexpr double FastestLineBytesPerSecond = 256000.0 / 10; // 8N1: ten bits a byte

// Frames "<" payload ">" with a little noise between them.
std::string Frames() {
    std::string stream;
    for (int i = 0; stream.size() < StreamBytes; ++i)
        stream += "xx<frame " + std::to_string(i) + " payload 0123456789>";
    return stream;
}

// Terminal output: text lines, some colour and cursor sequences.
std::string TerminalOutput() {
    std::string stream;
    for (int i = 0; stream.size() < StreamBytes; ++i)
        stream += "\x1b[1mline\x1b[0m " + std::to_string(i) + "\tvalue=0x1F2E \x1b[7mOK\x1b[0m\r\n" +
                  (i % 50 == 0 ? "\x1b[2J\x1b[1;1H" : "");
    return stream;
}

template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PacketSplitter(benchmark::State& state) {
    const std::string stream = Frames();
    double splitterSeconds = 0, scanSeconds = 0;
    std::size_t packets = 0, scanned = 0;
    for (auto _ : state) {
        TSerialDataPacket packet(nullptr);
        packet.SetStartString("<");
        packet.SetStopString(">");
        packet.OnPacket = [&](TObject*, const AnsiString&) {
            ++packets;
        };
        splitterSeconds += Seconds([&] {
            for (std::size_t at = 0; at < stream.size(); at += ChunkBytes)
                packet.AddData(stream.substr(at, ChunkBytes));
        });
        // The peer: a single pass that finds each start and stop in the whole stream.
        scanSeconds += Seconds([&] {
            const std::string_view view(stream);
            for (std::size_t at = 0;;) {
                const auto start = view.find('<', at);
                const auto stop = start == view.npos ? view.npos : view.find('>', start + 1);
                if (stop == view.npos)
                    break;
                benchmark::DoNotOptimize(view.substr(start + 1, stop - start - 1));
                ++scanned;
                at = stop + 1;
            }
        });
    }
    const double bytes = double(stream.size()) * double(state.iterations());
    state.counters["splitter_MBps"] = bytes / splitterSeconds / 1e6;
    state.counters["scan_MBps"] = bytes / scanSeconds / 1e6;
    state.counters["cost_vs_scan"] = splitterSeconds / scanSeconds;
    state.counters["line_rate_multiple"] = bytes / splitterSeconds / FastestLineBytesPerSecond;
    if (packets != scanned)
        state.SkipWithError("the splitter and the scan found different packets");
}
BENCHMARK(BM_PacketSplitter)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TerminalScreen(benchmark::State& state) {
    const std::string stream = TerminalOutput();
    double seconds = 0;
    for (auto _ : state) {
        TSerialTermScreen screen;
        screen.SetEscapeCodes(std::make_unique<TEscapeCodesVT100>());
        seconds += Seconds([&] {
            for (std::size_t at = 0; at < stream.size(); at += ChunkBytes)
                screen.Write(stream.data() + at, int(std::min(ChunkBytes, stream.size() - at)));
        });
        benchmark::DoNotOptimize(screen.CaretY());
    }
    const double bytes = double(stream.size()) * double(state.iterations());
    state.counters["screen_MBps"] = bytes / seconds / 1e6;
    state.counters["line_rate_multiple"] = bytes / seconds / FastestLineBytesPerSecond;
}
BENCHMARK(BM_TerminalScreen)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
