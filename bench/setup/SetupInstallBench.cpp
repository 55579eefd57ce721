// Installing a Setup into an empty folder through the installation engine, against Info-ZIP's unzip
// extracting the same members, side by side in one run. The Setup carries this build's Kestrovane, its
// full.per, a disk-driver stand-in and ten kernel-sized files, in two parts as the shipped one (mksetup,
// split at 1 MiB). unzip has no multi-part support: it gets the same two parts joined into one file with
// only the directory's offsets rewritten (SpannedArchive.h), made before the timing; the engine's time
// includes copying each part out of the Setup file. The Setup has no shortcut records, so both sides do
// the extraction alone. Each side runs as a child process: wall time, and peak memory (ru_maxrss).
#include "SpannedArchive.h"
#include "platform/ChildProcess.h"
#include "rtl/FileUtils.h"
#include "setup/SetupFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path BuildDir = fs::read_symlink("/proc/self/exe").parent_path().parent_path();

std::string Read(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

void Write(const fs::path& Path, const std::string& Data) {
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Data;
}

// Firmware-like bytes: runs of fill, tables of small records and stretches that do not compress.
std::string KernelBytes(std::mt19937& Rng, size_t Size) {
    std::string Bytes;
    while (Bytes.size() < Size) {
        switch (Rng() % 3) {
        case 0:
            Bytes.append(Rng() % 512, char(0xFF));
            break;
        case 1:
            for (int i = 0; i < 64; ++i)
                Bytes += char(Rng() % 16);
            break;
        default:
            for (int i = 0; i < 256; ++i)
                Bytes += char(Rng());
        }
    }
    Bytes.resize(Size);
    return Bytes;
}

struct TRun {
    double WallMs;
    double MaxRssMb;
    int Status;
};

// Runs Argv to its end through peak_rss.
TRun Run(const std::vector<std::string>& Argv) {
    const std::string Peak = (fs::temp_directory_path() / "kv-setup-bench-peak").string();
    std::vector<std::string> Command = {(BuildDir / "bench/peak_rss").string(), Peak};
    Command.insert(Command.end(), Argv.begin(), Argv.end());
    const auto Start = std::chrono::steady_clock::now();
    const pid_t Process = platform::StartProcess(Command);
    if (Process < 0)
        throw std::runtime_error("cannot start " + Argv[0]);
    const int Status = platform::WaitForProcess(Process);
    const double Wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    return {Wall, std::atof(Read(Peak).c_str()) / 1024.0, Status};
}

TRun RunOk(const std::vector<std::string>& Argv) {
    const TRun Result = Run(Argv);
    if (Result.Status != 0)
        throw std::runtime_error(Argv[0] + " failed");
    return Result;
}

struct TBenchSetup {
    fs::path Root, Setup, Joined, Payload;
    uint64_t PayloadBytes = 0;
    int Parts = 0;

    TBenchSetup() {
        char Pattern[] = "/tmp/kv-setup-bench-XXXXXX";
        if (!::mkdtemp(Pattern))
            throw std::runtime_error("mkdtemp failed");
        Root = Pattern;
        // Nothing of the child's reaches the real home or settings.
        ::setenv("HOME", (Root / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Root / "home/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (Root / "home/config").c_str(), 1);
        ::setenv("KESTROVANE_REGISTRY", (Root / "registry.reg").c_str(), 1);
        ::setenv("TMPDIR", (Root / "tmp").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (Root / "runtime").c_str(), 1);
        fs::create_directories(Root / "tmp");
        fs::create_directories(Root / "runtime");
        fs::permissions(Root / "runtime", fs::perms::owner_all);

        Payload = Root / "payload";
        fs::create_directories(Payload);
        fs::copy_file(BuildDir / "bin/kestrovane", Payload / "kestrovane");
        fs::copy_file(BuildDir / "bin/full.per", Payload / "full.per");
        std::mt19937 Rng(2026);
        Write(Payload / "int13ext.vxd", KernelBytes(Rng, 9000));
        const char* Kernels[] = {"ZELB9400.dll", "ZELBK380.dll", "WOTNK380.dll", "ZELB5183.dll",
                                 "ZELB4926.dll", "ZLB5183B.dll", "ZLB58_46.dll", "ZLB71538.DLL",
                                 "ZLB4926B.dll", "ZELB7000.dll"};
        for (const char* Kernel : Kernels)
            Write(Payload / Kernel, KernelBytes(Rng, 8000 + Rng() % 56000));
        for (const auto& Entry : fs::directory_iterator(Payload))
            PayloadBytes += Entry.file_size();

        const fs::path Sources = Root / "sources";
        fs::copy(fs::path(KV_SOURCE_DIR) / "tests/fixtures/setup/sources", Sources,
                 fs::copy_options::recursive);
        Write(Sources / "setup.ini", "[Setup]\r\nNome=Kestrovane\r\nPerLingua=0\r\n");
        Setup = Root / "Setup";
        RunOk({(BuildDir / "bin/mksetup").string(), (BuildDir / "bin/kestrovane").string(), Payload.string(),
               "1m", Sources.string(), "Setup", Setup.string()});
        const std::vector<std::string> Pieces = PartsOf(Read(Setup));
        Parts = int(Pieces.size());
        Joined = Root / "joined.zip";
        Write(Joined, JoinSpannedParts(Pieces));
    }
    ~TBenchSetup() { fs::remove_all(Root); }

    // The parts where the Setup's own record says they lie.
    std::vector<std::string> PartsOf(const std::string& File) {
        TPersonalizzazione Pers;
        if (!ReadSetupFile(Pers, FromSystemFileName(Setup.string())))
            throw std::runtime_error("mksetup made no valid Setup");
        std::vector<std::string> Parts;
        for (const ClassSetupZipPack& Pack : Pers.Setup.ZipPack)
            Parts.push_back(File.substr(Pack.Offset, Pack.Size));
        return Parts;
    }
};

const TBenchSetup& Bench() {
    static const TBenchSetup Setup;
    return Setup;
}

fs::path Child() {
    return BuildDir / "bench/setup_install_child";
}

// Both sides write the same files.
bool SameTrees(const fs::path& A, const fs::path& B) {
    size_t Count = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(A)) {
        if (!Entry.is_regular_file())
            continue;
        ++Count;
        if (Read(Entry.path()) != Read(B / fs::relative(Entry.path(), A)))
            return false;
    }
    return Count > 0;
}

// Each iteration installs with the engine and extracts with unzip into fresh folders, in alternating order,
// after the previous output was written back, so that neither inherits the other's dirty pages.
void BM_InstallVsUnzip(benchmark::State& State) {
    const TBenchSetup& Setup = Bench();
    const fs::path Engine = Setup.Root / "installed", Unzip = Setup.Root / "unzipped";
    const std::string InstallTimes = (Setup.Root / "install-ms").string();
    TRun EngineRun{}, UnzipRun{};
    static int Round = 0;
    for (auto _ : State) {
        for (int Pass = 0; Pass < 2; ++Pass) {
            const bool EngineTurn = (Pass + Round) % 2 == 0;
            fs::remove_all(EngineTurn ? Engine : Unzip);
            ::sync();
            if (EngineTurn)
                EngineRun =
                    RunOk({Child().string(), Setup.Setup.string(), Engine.string() + "/", InstallTimes});
            else
                UnzipRun = RunOk({"unzip", "-q", "-o", Setup.Joined.string(), "-d", Unzip.string()});
        }
        ++Round;
        State.SetIterationTime((EngineRun.WallMs + UnzipRun.WallMs) / 1e3);
    }
    if (!SameTrees(Setup.Payload, Engine) || !SameTrees(Setup.Payload, Unzip))
        State.SkipWithError("the installed files differ from the payload");
    // The application object alone, for what of the engine's peak is the framework's.
    const TRun Idle = Run({Child().string(), (Setup.Root / "no such Setup").string(), Engine.string()});
    const double InstallMs = std::atof(Read(InstallTimes).c_str());
    State.counters["engine_wall_ms"] = EngineRun.WallMs;
    State.counters["install_only_ms"] = InstallMs;
    State.counters["install_only_ratio"] = InstallMs / UnzipRun.WallMs;
    State.counters["app_only_wall_ms"] = Idle.WallMs;
    State.counters["unzip_wall_ms"] = UnzipRun.WallMs;
    State.counters["wall_ratio"] = EngineRun.WallMs / UnzipRun.WallMs;
    State.counters["engine_maxrss_MB"] = EngineRun.MaxRssMb;
    State.counters["unzip_maxrss_MB"] = UnzipRun.MaxRssMb;
    State.counters["app_only_maxrss_MB"] = Idle.MaxRssMb;
    State.counters["payload_MB"] = double(Setup.PayloadBytes) / 1e6;
    State.counters["parts"] = Setup.Parts;
}

} // namespace

BENCHMARK(BM_InstallVsUnzip)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
