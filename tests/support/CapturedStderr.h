// What a piece of work writes to the standard error stream: file descriptor 2 goes to a private file while it
// runs, so that writes of any kind (stdio, streams, plain write calls, other threads) are caught.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace kvtest {

template <class TWork>
std::string CapturedStderr(TWork Work) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> Capture(std::tmpfile(), &std::fclose);
    std::fflush(stderr);
    const int Saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(Capture.get()), STDERR_FILENO);
    struct Restore {
        int Fd;
        ~Restore() {
            std::fflush(stderr);
            ::dup2(Fd, STDERR_FILENO);
            ::close(Fd);
        }
    };
    {
        const Restore Back{Saved};
        Work();
    }
    std::string Text;
    std::rewind(Capture.get());
    for (int C; (C = std::fgetc(Capture.get())) != EOF;)
        Text += static_cast<char>(C);
    return Text;
}

} // namespace kvtest
