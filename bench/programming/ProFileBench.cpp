// Opening a 1 MB firmware file (five sections) and reading its headers, against reading the same file
// whole into memory, the least that any look at its contents costs once the file is in the page cache.
#include "programming/ProFileSections.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FileSize = 1 << 20;

const std::string& FirmwareFile() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "kv-bench-1mb.pro").string();
        std::string bytes;
        const std::size_t dataSize = (FileSize - 5 * 29) / 5;
        for (int i = 0; i < 5; ++i) {
            std::string header = "BB";
            std::string name = "9400";
            name.resize(14, '\0');
            header += name + std::string("01.000\0", 7);
            for (int shift = 24; shift >= 0; shift -= 8)
                header += char((dataSize >> shift) & 0xFF);
            bytes += header + std::string(dataSize, char(0x5A + i)) + "\r\n";
        }
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }();
    return path;
}

void BM_OpenProFile(benchmark::State& state) {
    const std::string& path = FirmwareFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        TProSections read;
        if (!ReadProSections(file, read) || read.Sections.size() != 5)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(read);
        std::fclose(file);
    }
}
BENCHMARK(BM_OpenProFile);

void BM_ReadWholeFile(benchmark::State& state) {
    const std::string& path = FirmwareFile();
    std::vector<char> buffer(FileSize + 1);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
}
BENCHMARK(BM_ReadWholeFile);

} // namespace

BENCHMARK_MAIN();
