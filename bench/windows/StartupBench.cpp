// Start-up to the main window shown, against a bare Qt program that only shows a window of the same size.
// Each start is a new process of this program in a child role; the parent times from the spawn to the
// child's word that its window is shown, so both are timed the same way, loading and linking included.
// The main window's start reads full.per, selects the brand, loads the dictionary and creates the windows
// of the program's start-up before it shows the main window. Also: a 1 MB firmware file opened in the main
// window, against reading the file whole.
#include "programming/FrmMain.h"
#include "programming/FrmTipo.h"
#include "programming/PopUp1.h"

#include "framework/Application.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FrmMessage.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int ReadyFd = 3;

void SayShown() {
    const char Byte = 1;
    [[maybe_unused]] const auto Written = ::write(ReadyFd, &Byte, 1);
}

int BareChild(int Argc, char** Argv) {
    QApplication App(Argc, Argv);
    QWidget Window;
    Window.resize(632, 452);
    Window.show();
    QApplication::processEvents();
    SayShown();
    return 0;
}

int KestrovaneChild(int Argc, char** Argv) {
    TApplication App(Argc, Argv);
    pers = new TPersonalizzazione();
    frmMessage = new TfrmMessage("Kestrovane");
    if (!pers->ReadPersonalizzazioneFromFile(KV_BINARY_DIR "/bin/full.per", rwEverything) ||
        !pers->SetMarchio("Tavrosyn") || !pers->Personalizza())
        return 1;
    TfrmMain* Main = nullptr;
    Application->CreateForm(Main);
    frmMain = Main;
    Application->CreateForm(PopUp1);
    Application->CreateForm(frmTipo);
    Main->Show();
    Application->ProcessMessages();
    SayShown();
    return 0;
}

// Starts this program in the role and waits for its window; the seconds it took.
double TimedStart(const char* Role) {
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return -1;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], ReadyFd);
    char Self[] = "/proc/self/exe";
    std::string Flag = std::string("--child=") + Role;
    char* const Arguments[] = {Self, Flag.data(), nullptr};
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    const int Started = ::posix_spawn(&Child, Self, &Actions, nullptr, Arguments, environ);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    char Byte = 0;
    const bool Shown = Started == 0 && ::read(Pipe[0], &Byte, 1) == 1;
    const auto End = std::chrono::steady_clock::now();
    ::close(Pipe[0]);
    int Status = 0;
    if (Started == 0)
        ::waitpid(Child, &Status, 0);
    return Shown ? std::chrono::duration<double>(End - Start).count() : -1;
}

void StartUp(benchmark::State& State, const char* Role) {
    for (auto _ : State) {
        const double Seconds = TimedStart(Role);
        if (Seconds < 0) {
            State.SkipWithError("the window was not shown");
            break;
        }
        State.SetIterationTime(Seconds);
    }
}

void BM_StartMainWindow(benchmark::State& State) {
    StartUp(State, "kestrovane");
}
BENCHMARK(BM_StartMainWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_StartBareQtWindow(benchmark::State& State) {
    StartUp(State, "bare");
}
BENCHMARK(BM_StartBareQtWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// One section of 9400 firmware filling 1 MB.
const std::string& MegabyteFile() {
    static const std::string Path = [] {
        const std::string File =
            (std::filesystem::temp_directory_path() / "kv-bench-window-1mb.pro").string();
        const std::size_t DataSize = (1 << 20) - 29;
        std::string Name("9400");
        Name.resize(14, '\0');
        std::string Bytes = "BB" + Name + std::string("01.000\0", 7);
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            Bytes += char((DataSize >> Shift) & 0xFF);
        Bytes += std::string(DataSize, char(0x5A)) + "\r\n";
        std::ofstream(File, std::ios::binary) << Bytes;
        return File;
    }();
    return Path;
}

void BM_LoadProFileInMainWindow(benchmark::State& State) {
    static bool Ready = [] {
        pers = new TPersonalizzazione();
        return pers->ReadPersonalizzazioneFromFile(KV_BINARY_DIR "/bin/full.per", rwEverything) &&
               pers->SetMarchio("Tavrosyn");
    }();
    if (!Ready) {
        State.SkipWithError("full.per");
        return;
    }
    TfrmMain Main(nullptr);
    for (auto _ : State) {
        Main.LoadProFile(MegabyteFile());
        if (!Main.ProFile)
            State.SkipWithError("not loaded");
    }
}
BENCHMARK(BM_LoadProFileInMainWindow)->Unit(benchmark::kMicrosecond);

void BM_ReadMegabyteWhole(benchmark::State& State) {
    std::vector<char> Buffer((1 << 20) + 1);
    for (auto _ : State) {
        std::FILE* File = std::fopen(MegabyteFile().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(Buffer.data(), 1, Buffer.size(), File));
        std::fclose(File);
    }
}
BENCHMARK(BM_ReadMegabyteWhole)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int Argc, char** Argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int I = 1; I < Argc; ++I) {
        if (std::strcmp(Argv[I], "--child=bare") == 0)
            return BareChild(Argc, Argv);
        if (std::strcmp(Argv[I], "--child=kestrovane") == 0)
            return KestrovaneChild(Argc, Argv);
    }
    int QtArgc = 1;
    static char Name[] = "bench";
    char* QtArgv[] = {Name, nullptr};
    TApplication App(QtArgc, QtArgv);
    benchmark::Initialize(&Argc, Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
