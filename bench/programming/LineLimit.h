// The physical limit of a programming run: every byte of the exchange on the wire at its rate, plus the
// pauses and time-outs the protocol itself prescribes (where bytes cross the line during such a pause, only
// the longer of the two counts), and how a paced run compares with it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace kvbench {

// Seconds that chars characters take at baud, with 10 bits each (8N1) or 11 (8N2).
inline double LineSeconds(double chars, double baud, double bitsPerChar = 10) {
    return chars * bitsPerChar / baud;
}

// The boot loader's download: the repeated sync (its echo comes within the 10 ms pass), 0x55 answered within
// the first 100 ms pass, the optional 500 ms pause, the kernel's length and bytes each echoed, its 0xAA.
inline double BootDownloadLimit(double baud, double kernelBytes, bool pauseBeforeKernel, double bits = 10) {
    return 0.010 + 0.100 + (pauseBeforeKernel ? 0.5 : 0) + LineSeconds(2 * (2 + kernelBytes) + 1, baud, bits);
}

// Records of recordSize bytes ("S", data, sum; answered "O" and "W") for a section, and the end record
// (answered "O").
inline double RecordsLimit(double sectionBytes, double recordSize, double baud, double bits = 10) {
    const double records = std::ceil(sectionBytes / recordSize);
    return LineSeconds(records * (recordSize + 4) + recordSize + 3, baud, bits);
}

// A kernel command frame of dataBytes and its answer of answerData bytes: after sending, the program sleeps
// 2 ms, which the frame's own time on the wire may cover.
inline double KernelCommandLimit(double dataBytes, double answerData, double baud) {
    return std::max(0.002, LineSeconds(6 + dataBytes, baud)) + LineSeconds(7 + answerData, baud);
}

// Counters of a paced run: its seconds, the limit's, their ratio (goal ≤ 1.05) and the program's processor
// time (the process less the simulated instrument's thread) per second of the run (goal ≤ 5 % of one core).
inline void ReportPaced(benchmark::State& state, double runSeconds, double limitSeconds,
                        double programCpuMs) {
    state.SetIterationTime(runSeconds);
    state.counters["run_s"] = runSeconds;
    state.counters["limit_s"] = limitSeconds;
    state.counters["ratio"] = runSeconds / limitSeconds;
    state.counters["cpu_pct"] = programCpuMs / 10 / runSeconds;
}

} // namespace kvbench
