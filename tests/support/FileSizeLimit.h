// A full disk, as a test makes one: files may grow to Limit bytes only while the object lives, and a longer
// write fails (EFBIG) instead of ending the process.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kvtest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Limit) {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Small{Limit, FSaved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &Small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FHandler)(int);
};

} // namespace kvtest
