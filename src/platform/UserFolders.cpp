#include "platform/UserFolders.h"

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "rtl/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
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
// The longest answer taken: a path and the end of its line.
constexpr size_t LineLimit = PATH_MAX + 1;

// Adds what the pipe holds now to Line, up to the end of the first line. False once the line is over:
// Complete then says whether it was read whole (up to its end, or to the end of the output); a line longer
// than any path is no answer.
bool ReadFirstLine(int Fd, std::string& Line, bool& Complete) {
    pollfd Readable{Fd, POLLIN, 0};
    if (::poll(&Readable, 1, 0) <= 0)
        return true;
    char Buffer[512];
    const ssize_t Got = ::read(Fd, Buffer, std::min(sizeof Buffer, LineLimit - Line.size()));
    if (Got < 0)
        return errno == EINTR;
    const char* End = std::find(Buffer, Buffer + Got, '\n');
    Line.append(Buffer, size_t(End - Buffer));
    Complete = Got == 0 || End != Buffer + Got;
    return !Complete && Line.size() < LineLimit;
}

// The first line that the program prints, found through PATH; "" when it cannot run, fails, prints no line
// a path fits in, or has not ended by the deadline. Nothing after the first line is read: a program that
// goes on printing meets a closed pipe. The program is ended with whatever it started, at the latest by
// the deadline. Wait spends the time between two looks (the caller's windows stay alive meanwhile).
std::string FirstLineOf(const char* Program, const char* Argument, const std::function<void(int64_t)>& Wait) {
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
    int Output = Pipe[0];
    std::string Line;
    bool Complete = false;
    while (Clock().NowMs() < Deadline) {
        if (Output >= 0 && !ReadFirstLine(Output, Line, Complete)) {
            ::close(Output);
            Output = -1;
        }
        if (Output < 0 && HasEnded(Child))
            break;
        if (Wait) {
            Wait(PollMs);
        } else {
            pollfd Readable{Output, POLLIN, 0};
            ::poll(&Readable, Output >= 0 ? 1 : 0, PollMs);
        }
    }
    if (Output >= 0)
        ::close(Output);
    return EndProcess(Child) == 0 && Complete ? Line : "";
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

std::string DesktopFolder(const std::function<void(int64_t)>& Wait) {
    std::string Desktop = FirstLineOf("xdg-user-dir", "DESKTOP", Wait);
    if (Desktop.empty() || Desktop[0] != '/')
        return DesktopByTheRules();
    while (Desktop.size() > 1 && Desktop.back() == '/')
        Desktop.pop_back();
    return Desktop;
}

} // namespace platform
