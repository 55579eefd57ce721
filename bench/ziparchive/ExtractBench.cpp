// Whole extraction of a large archive with kv-unzip against Info-ZIP's unzip, side by side in one run.
// The archive (thousands of files in many folders, packed with zip -9) is generated in a temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 1326;
constexpr int kFiles = 5750;

// Source text, tables and already packed stretches, as an installation's files mix them.
std::string FileContent(std::mt19937& Rng, size_t Size) {
    static const char* words[] = {"flash ", "module ",      "instrument ", "firmware ",
                                  "\r\n",   "calibration ", "0x7F "};
    std::string s;
    s.reserve(Size + 4096);
    const unsigned kind = Rng() % 3;
    while (s.size() < Size) {
        if (kind == 0 || (kind == 1 && Rng() % 2)) {
            for (int i = 0; i < 64; ++i)
                s += words[Rng() % 7];
        } else if (kind == 1) {
            for (int i = 0; i < 64; ++i) {
                const uint32_t record = (Rng() % 64) << 8 | i;
                s.append(reinterpret_cast<const char*>(&record), 4);
            }
        } else {
            for (int i = 0; i < 256; ++i)
                s += char(Rng());
        }
    }
    s.resize(Size);
    return s;
}

struct TBenchArchive {
    fs::path Root, Archive;
    uint64_t Bytes = 0, ArchiveBytes = 0;

    TBenchArchive() {
        char pattern[] = "/tmp/kv-extract-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        Root = pattern;
        const fs::path source = Root / "src";
        std::mt19937 rng(2026);
        std::vector<fs::path> folders{source};
        for (int i = 1; i < kFolders; ++i)
            folders.push_back(folders[rng() % folders.size()] / ("folder" + std::to_string(i)));
        for (const fs::path& folder : folders)
            fs::create_directories(folder);
        for (int i = 0; i < kFiles; ++i) {
            // Mostly small files, a few large ones: sizes spread evenly over 256 B to 256 KB on a log scale.
            const size_t size = size_t(256 * std::exp2(double(rng() % 1000) / 100.0));
            std::ofstream(folders[rng() % folders.size()] / ("file" + std::to_string(i) + ".dat"),
                          std::ios::binary)
                << FileContent(rng, size);
            Bytes += size;
        }
        Archive = Root / "bench.zip";
        if (std::system(
                ("cd '" + source.string() + "' && zip -q -9 -r '" + Archive.string() + "' .").c_str()) != 0)
            throw std::runtime_error("zip failed");
        fs::remove_all(source);
        ArchiveBytes = fs::file_size(Archive);
    }
    ~TBenchArchive() { fs::remove_all(Root); }
};

const TBenchArchive& Archive() {
    static const TBenchArchive archive;
    return archive;
}

struct TRunTimes {
    double WallMs, CpuMs;
};

// Runs Argv to its end with its output discarded; wall time, and the child's user and system time.
TRunTimes Run(const std::vector<std::string>& Argv) {
    std::vector<char*> args;
    for (const std::string& a : Argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + Argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(Argv[0] + " failed");
    auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

fs::path KvUnzip() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "kv-unzip";
}

// Each iteration extracts the archive with both tools into fresh folders, in alternating order, after the
// previous output has been written back, so that neither inherits the other's dirty pages.
void BM_ExtractVsUnzip(benchmark::State& State) {
    const TBenchArchive& archive = Archive();
    const fs::path out = archive.Root / "out";
    double kvWall = 0, kvCpu = 0, unzipWall = 0, unzipCpu = 0;
    int round = 0;
    for (auto _ : State) {
        TRunTimes kv{}, unzip{};
        for (int pass = 0; pass < 2; ++pass) {
            fs::remove_all(out);
            ::sync();
            if ((pass + round) % 2 == 0)
                kv = Run({KvUnzip().string(), archive.Archive.string(), out.string()});
            else
                unzip = Run({"unzip", "-q", "-o", archive.Archive.string(), "-d", out.string()});
        }
        ++round;
        State.SetIterationTime(kv.WallMs / 1e3);
        kvWall += kv.WallMs;
        kvCpu += kv.CpuMs;
        unzipWall += unzip.WallMs;
        unzipCpu += unzip.CpuMs;
    }
    fs::remove_all(out);
    const double n = double(State.iterations());
    State.counters["kv_wall_ms"] = kvWall / n;
    State.counters["kv_cpu_ms"] = kvCpu / n;
    State.counters["unzip_wall_ms"] = unzipWall / n;
    State.counters["unzip_cpu_ms"] = unzipCpu / n;
    State.counters["wall_ratio"] = kvWall / unzipWall;
    State.counters["cpu_ratio"] = kvCpu / unzipCpu;
    State.counters["files"] = kFiles;
    State.counters["MB"] = double(archive.Bytes) / 1e6;
    State.counters["archive_MB"] = double(archive.ArchiveBytes) / 1e6;
}

} // namespace

BENCHMARK(BM_ExtractVsUnzip)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
