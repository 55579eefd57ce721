// Whether the process's threads sleep: a thread that waits as it should is blocked (in poll, on a condition)
// whenever one looks, while one that spins is found runnable nearly every time, however busy the machine is.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace kvtest {

// The process's threads other than the calling one that are running or waiting to run now.
inline int RunnableOtherThreads() {
    const long self = ::syscall(SYS_gettid);
    int runnable = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (const dirent* entry = ::readdir(tasks)) {
        const long id = std::atol(entry->d_name);
        if (id <= 0 || id == self)
            continue;
        std::ifstream stat("/proc/self/task/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses and may hold spaces.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R')
            ++runnable;
    }
    ::closedir(tasks);
    return runnable;
}

// Looks Samples times, Between each look running Meanwhile (or sleeping), and counts the looks that found
// another thread runnable.
inline int LooksFindingARunnableThread(int Samples, std::chrono::milliseconds Between,
                                       const std::function<void(std::chrono::milliseconds)>& Meanwhile = {}) {
    int found = 0;
    for (int i = 0; i < Samples; ++i) {
        if (Meanwhile)
            Meanwhile(Between);
        else
            std::this_thread::sleep_for(Between);
        found += RunnableOtherThreads() > 0;
    }
    return found;
}

} // namespace kvtest
