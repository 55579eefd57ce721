// setup_install_child SETUP FOLDER [TIMES]: installs the Setup into FOLDER through the installation engine,
// in an application object as the installer runs it, with its only brand selected; exit code 0 when it
// installed. TIMES receives the milliseconds of the installation alone, without the process's start.
#include "framework/Application.h"
#include "rtl/FileUtils.h"
#include "setup/InstallEngine.h"
#include "setup/SetupFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv) {
    if (Argc != 3 && Argc != 4) {
        std::fputs("usage: setup_install_child SETUP FOLDER [TIMES]\n", stderr);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int QtArgc = 1;
    TApplication App(QtArgc, Argv);
    TPersonalizzazione Pers;
    if (!ReadSetupFile(Pers, FromSystemFileName(Argv[1])) || Pers.Marchi.Count() != 1 ||
        !Pers.SetMarchio(Pers.Marchi[0].Id))
        return 1;
    TInstallEngine Engine(Pers);
    const auto Start = std::chrono::steady_clock::now();
    const bool Installed = Engine.Install(FromSystemFileName(Argv[2]));
    const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now() - Start;
    if (FILE* Times = Argc == 4 ? std::fopen(Argv[3], "w") : nullptr) {
        std::fprintf(Times, "%f\n", Took.count());
        std::fclose(Times);
    }
    return Installed ? 0 : 1;
}
