// The main function of benchmarks that need the application object: offscreen, one application for the run.
#include "framework/Application.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    static char Name[] = "bench";
    char* QtArgv[] = {Name, nullptr};
    {
        TApplication App(QtArgc, QtArgv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
