// What the process table says of the processes a test started.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace kvtest {

// Children of this process that no one has collected yet, ended (zombies) or not; only those started as
// the named program when a name is given.
inline int OwnChildren(const std::string& Name = "") {
    int Count = 0;
    for (const auto& Entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream Stat(Entry.path() / "stat");
        std::string Line;
        if (!std::getline(Stat, Line))
            continue;
        // pid (comm) state ppid ...
        const auto Open = Line.find('('), Close = Line.rfind(')');
        if (Open == std::string::npos || Close == std::string::npos || Close + 4 > Line.size())
            continue;
        const int Parent = std::atoi(Line.c_str() + Close + 4);
        Count += Parent == ::getpid() && (Name.empty() || Line.substr(Open + 1, Close - Open - 1) == Name);
    }
    return Count;
}

// Whether the process has ended (a zombie that no one collected yet has), given a few seconds to go after
// it was killed.
inline bool HasEnded(pid_t Process) {
    const auto Running = [Process] {
        std::ifstream Stat("/proc/" + std::to_string(Process) + "/stat");
        std::string Line;
        if (!std::getline(Stat, Line))
            return false;
        const auto State = Line.rfind(") ");
        return State != std::string::npos && Line.compare(State + 2, 1, "Z") != 0;
    };
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Running() && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !Running();
}

} // namespace kvtest
