// Reading the settings file back: one key many levels deep, as the store writes it (every ancestor is a
// section of its own, with its full path), against a broad file of the same size with many shallow keys.
// Reading should cost the same per byte for both, whatever the depth.
#include "platform/RegistryDocument.h"
#include "platform/RegistryErrors.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using platform::RegistryDocument;

const std::string Header = "Windows Registry Editor Version 5.00\n";

// The file of one key `depth` levels below its root, in the store's own layout.
std::string DeepFile(int depth) {
    std::string text = Header;
    std::string path = "HKEY_CURRENT_USER";
    for (int level = 1; level <= depth; ++level) {
        path += "\\Level";
        text += "\n[" + path + "]\n";
    }
    return text + "\"Value\"=dword:00000001\n";
}

// Shallow keys with a value each, until the file is as large as `size`.
std::string BroadFile(std::size_t size) {
    std::string text = Header;
    for (int key = 0; text.size() < size; ++key) {
        char line[96];
        std::snprintf(line, sizeof line, "\n[HKEY_CURRENT_USER\\Broad\\Key%07d]\n\"Value\"=dword:00000001\n",
                      key);
        text += line;
    }
    return text;
}

// Deeper than a registry holds: the reader refuses it as damage once it meets the first key too deep.
bool Refused(const std::string& text) {
    try {
        benchmark::DoNotOptimize(RegistryDocument::Parse(text));
        return false;
    } catch (const ESettingsStoreDamaged&) {
        return true;
    }
}

void Read(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Refused(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["file_KiB"] = double(text.size()) / 1024;
}

void BM_ReadDeepKey(benchmark::State& state) {
    const int depth = int(state.range(0));
    const auto text = DeepFile(depth);
    const bool allowed = depth <= int(RegistryDocument::MaxKeyDepth);
    if (allowed && RegistryDocument::Parse(text).Format() != text) {
        state.SkipWithError("the file is not what the store writes");
        return;
    }
    if (Refused(text) == allowed) {
        state.SkipWithError("the depth limit did not hold");
        return;
    }
    Read(state, text);
}

void BM_ReadBroadFile(benchmark::State& state) {
    Read(state, BroadFile(DeepFile(int(state.range(0))).size()));
}

// 512 is the deepest key the store holds; 800 is refused at its 513th level.
void Depths(benchmark::internal::Benchmark* bench) {
    for (int depth : {200, 400, 512, 800})
        bench->Arg(depth);
    bench->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ReadDeepKey)->Apply(Depths);
BENCHMARK(BM_ReadBroadFile)->Apply(Depths);

} // namespace

BENCHMARK_MAIN();
