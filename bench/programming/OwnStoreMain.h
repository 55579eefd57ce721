// The main of the programming benchmarks: the runs name their ports in a settings store of their own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kvbench {

inline int RunInOwnStore(int argc, char** argv) {
    const std::string store =
        (std::filesystem::temp_directory_path() / ("kv-bench-" + std::to_string(::getpid()) + ".reg"))
            .string();
    ::setenv("KESTROVANE_REGISTRY", store.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(store);
    return 0;
}

} // namespace kvbench
