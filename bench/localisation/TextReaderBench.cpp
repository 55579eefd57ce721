// Reading text tables against their peers in the same run: strict UTF-8 decoding against iconv's decoder on
// the same mixed-script text, and the UTF-8 line reader over a table file against reading the file's bytes
// alone (the work no reader can avoid).
#include "localisation/LxWideReader.h"
#include "localisation/Lxutf8.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <string>

namespace {

// About 1 MiB of table lines in Latin, Cyrillic, Greek and a four-byte character.
const std::string& Text() {
    static const std::string Lines = [] {
        std::string T;
        while (T.size() < (1 << 20))
            T += "Program\tProgramma\tПрограмма\tΠρόγραμμα\tprogrammé 😀\r\n";
        return T;
    }();
    return Lines;
}

void Utf8Decoder(benchmark::State& State) {
    for (auto _ : State)
        benchmark::DoNotOptimize(UTF8ToWideString(Text()));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
}
BENCHMARK(Utf8Decoder);

void IconvDecoder(benchmark::State& State) {
    iconv_t Cd = iconv_open("UTF-16LE", "UTF-8");
    std::string Out(Text().size() * 2, '\0');
    for (auto _ : State) {
        char* In = const_cast<char*>(Text().data());
        size_t InLeft = Text().size();
        char* OutPtr = Out.data();
        size_t OutLeft = Out.size();
        iconv(Cd, &In, &InLeft, &OutPtr, &OutLeft);
        benchmark::DoNotOptimize(Out.data());
    }
    iconv_close(Cd);
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
}
BENCHMARK(IconvDecoder);

const std::string& TableFile() {
    static const std::string Path = [] {
        std::string Name =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kv-bench-table.txt";
        std::ofstream(Name, std::ios::binary) << Text();
        return Name;
    }();
    return Path;
}

void Utf8LineReader(benchmark::State& State) {
    for (auto _ : State) {
        TLxUTF8Reader Reader;
        Reader.Name = TableFile();
        Reader.Open();
        size_t Units = 0;
        while (!Reader.Eof())
            Units += Reader.ReadLine().size();
        benchmark::DoNotOptimize(Units);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
}
BENCHMARK(Utf8LineReader);

void FileBytesAlone(benchmark::State& State) {
    std::string Buffer(256, '\0');
    for (auto _ : State) {
        std::FILE* File = std::fopen(TableFile().c_str(), "rb");
        size_t Total = 0;
        for (size_t N; (N = std::fread(Buffer.data(), 1, Buffer.size(), File)) > 0;)
            Total += N;
        std::fclose(File);
        benchmark::DoNotOptimize(Total);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
}
BENCHMARK(FileBytesAlone);

} // namespace

BENCHMARK_MAIN();
