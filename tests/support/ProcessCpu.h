// Processor time the whole process has used so far, for checks that something does not spin.
#pragma once

#include <sys/resource.h>

namespace kvtest {

inline double ProcessCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace kvtest
