#include "platform/ChildProcess.h"

#include "platform/Clock.h"
#include "rtl/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

pid_t StartProcess(const std::vector<std::string>& Args, const std::string& Folder, bool OwnGroup,
                   int Output) {
    if (Args.empty() || Args[0].empty()) {
        errno = ENOENT;
        return -1;
    }
    std::vector<char*> Vector;
    for (const std::string& Arg : Args)
        Vector.push_back(const_cast<char*>(Arg.c_str()));
    Vector.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (Output >= 0)
        posix_spawn_file_actions_adddup2(&Actions, Output, STDOUT_FILENO);
    // Every file is opened close-on-exec; this also keeps out any descriptor a library opened otherwise.
    posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
    if (!Folder.empty())
        posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    // What this process blocks or ignores is its own business, not that of a program it starts.
    sigset_t None, Every;
    sigemptyset(&None);
    sigfillset(&Every);
    posix_spawnattr_setsigmask(&Attributes, &None);
    posix_spawnattr_setsigdefault(&Attributes, &Every);
    short Flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (OwnGroup) {
        Flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&Attributes, 0);
    }
    posix_spawnattr_setflags(&Attributes, Flags);
    pid_t Child = -1;
    const int Started =
        ::posix_spawnp(&Child, Args[0].c_str(), &Actions, &Attributes, Vector.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    if (Started != 0) {
        errno = Started;
        return -1;
    }
    return Child;
}

std::string FindProgram(const std::string& Name) {
    const auto IsFile = [](const std::string& Path) {
        struct stat Status {};
        return ::stat(Path.c_str(), &Status) == 0 && !S_ISDIR(Status.st_mode);
    };
    if (Name.empty())
        return "";
    if (Name.find('/') != std::string::npos)
        return IsFile(Name) ? Name : "";
    // The search of the C library's spawn: its default folders without a PATH, the current folder for an
    // empty entry.
    const char* Variable = std::getenv("PATH");
    const std::string Path = Variable ? Variable : "/bin:/usr/bin";
    for (size_t Start = 0;;) {
        const size_t End = Path.find(':', Start);
        const std::string Folder = Path.substr(Start, End == std::string::npos ? End : End - Start);
        const std::string Candidate = (Folder.empty() ? "." : Folder) + "/" + Name;
        if (IsFile(Candidate))
            return Candidate;
        if (End == std::string::npos)
            return "";
        Start = End + 1;
    }
}

bool StartAndForget(const std::vector<std::string>& Args, const std::string& Folder) {
    // The collector first: a program once started is never left without one (at the task limit the
    // program is then not started at all).
    std::promise<pid_t> Started;
    try {
        std::thread([ToCollect = Started.get_future()]() mutable {
            try {
                if (const pid_t Process = ToCollect.get(); Process >= 0)
                    WaitForProcess(Process);
            } catch (const std::future_error&) {
                // The start itself ended by an exception: there is nothing to collect.
            }
        }).detach();
    } catch (const std::exception&) {
        return false;
    }
    const pid_t Process = StartProcess(Args, Folder);
    Started.set_value(Process);
    return Process >= 0;
}

namespace {

std::optional<int> Reap(pid_t Process, int Options) {
    int Status = 0;
    pid_t Reaped;
    while ((Reaped = ::waitpid(Process, &Status, Options)) < 0 && errno == EINTR) {
    }
    if (Reaped == 0)
        return std::nullopt;
    if (Reaped < 0 || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}

} // namespace

std::optional<int> ProcessExitCode(pid_t Process) {
    return Reap(Process, WNOHANG);
}

int WaitForProcess(pid_t Process) {
    return *Reap(Process, 0);
}

bool HasEnded(pid_t Process) {
    siginfo_t Info{};
    while (::waitid(P_PID, id_t(Process), &Info, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR)
            return true;
    return Info.si_pid == Process;
}

int EndProcess(pid_t Process) {
    // The group's number is its leader's; a process in the caller's group is ended alone. An ended leader
    // not yet reaped still holds its group's number.
    if (::getpgid(Process) == Process)
        ::kill(-Process, SIGKILL);
    else
        ::kill(Process, SIGKILL);
    return WaitForProcess(Process);
}

bool IsWindowsProgram(const std::string& Path) {
    InputFileStream File(Path);
    char Magic[2] = {};
    return File.read(Magic, 2) && Magic[0] == 'M' && Magic[1] == 'Z';
}

namespace {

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

} // namespace

std::string FirstOutputLine(const std::vector<std::string>& Args, const std::function<void(int64_t)>& Wait) {
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
        return "";
    const pid_t Child = StartProcess(Args, "", true, Pipe[1]);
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

} // namespace platform
