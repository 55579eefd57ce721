#include "platform/UserFolders.h"

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "rtl/FileStreams.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Environment(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value ? Value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the given folder under the home.
std::string XdgFolder(const char* Variable, const char* UnderHome) {
    const std::string Value = Environment(Variable);
    if (!Value.empty() && Value[0] == '/')
        return Value;
    const std::string Home = Environment("HOME");
    return Home.empty() ? "" : Home + "/" + UnderHome;
}

// How long a lookup tool may take to answer and end, with whatever it started.
constexpr int64_t LookupDeadlineMs = 5000;
constexpr int PollMs = 50;

// The first line that the program prints, found through PATH; "" when it cannot run, fails, or has not
// both closed its output and ended by the deadline (it is ended then, with whatever it started).
std::string FirstLineOf(const char* Program, const char* Argument) {
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
        return "";
    const pid_t Child = StartProcess({Program, Argument}, "", true, Pipe[1]);
    ::close(Pipe[1]);
    if (Child < 0) {
        ::close(Pipe[0]);
        return "";
    }
    const int64_t Deadline = Clock().NowMs() + LookupDeadlineMs;
    std::string Output;
    bool Open = true;
    std::optional<int> Code;
    while ((Open || !(Code = ProcessExitCode(Child))) && Clock().NowMs() < Deadline) {
        pollfd Readable{Pipe[0], POLLIN, 0};
        if (!Open) {
            ::poll(nullptr, 0, PollMs);
        } else if (::poll(&Readable, 1, PollMs) > 0) {
            char Buffer[512];
            const ssize_t Got = ::read(Pipe[0], Buffer, sizeof Buffer);
            if (Got > 0)
                Output.append(Buffer, size_t(Got));
            else if (Got == 0 || errno != EINTR)
                Open = false;
        }
    }
    ::close(Pipe[0]);
    if (!Code) {
        EndProcess(Child);
        return "";
    }
    return *Code == 0 ? Output.substr(0, Output.find('\n')) : "";
}

// XDG_DESKTOP_DIR of user-dirs.dirs ("$HOME/..." or an absolute path), else $HOME/Desktop.
std::string DesktopByTheRules() {
    const std::string Home = Environment("HOME");
    InputFileStream Dirs(ConfigFolder() + "/user-dirs.dirs");
    for (std::string Line; std::getline(Dirs, Line);) {
        const std::string Key = "XDG_DESKTOP_DIR=\"";
        if (Line.rfind(Key, 0) != 0 || Line.size() < Key.size() + 1 || Line.back() != '"')
            continue;
        std::string Value = Line.substr(Key.size(), Line.size() - Key.size() - 1);
        if (Value.rfind("$HOME", 0) == 0)
            Value = Home.empty() ? "" : Home + Value.substr(5);
        if (!Value.empty() && Value[0] == '/')
            return Value;
    }
    return Home.empty() ? "" : Home + "/Desktop";
}

} // namespace

std::string DataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string DesktopFolder() {
    std::string Desktop = FirstLineOf("xdg-user-dir", "DESKTOP");
    if (Desktop.empty() || Desktop[0] != '/')
        return DesktopByTheRules();
    while (Desktop.size() > 1 && Desktop.back() == '/')
        Desktop.pop_back();
    return Desktop;
}

} // namespace platform
