// Starting other programs: why a start failed, the state a child starts in, and a program left to run that
// is collected even when the system is at its task limit.
#include "platform/ChildProcess.h"

#include "support/Processes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace platform;

TEST(StartProcess, SaysWhyAProgramCouldNotStart) {
    kvtest::TempDir Dir;
    std::ofstream(Dir.Path("plain")) << "#!/bin/sh\n";
    fs::permissions(Dir.Path("plain"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(Dir.Path("folder"));
    const struct {
        const char* Name;
        std::string Program;
        int Error;
    } Cases[] = {
        {"not on PATH", "kv-no-such-program", ENOENT},
        {"no file at its path", Dir.Path("missing"), ENOENT},
        {"not executable", Dir.Path("plain"), EACCES},
        {"a folder", Dir.Path("folder"), EACCES},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        errno = 0;
        EXPECT_EQ(StartProcess({C.Program}), -1);
        EXPECT_EQ(errno, C.Error) << std::strerror(errno);
    }
}

// The mask and the dispositions of signals are per process; whatever this one blocks or ignores must not
// reach a program it starts.
TEST(StartProcess, ChildStartsWithNoSignalBlockedOrIgnored) {
    sigset_t Blocked, Before;
    sigemptyset(&Blocked);
    sigaddset(&Blocked, SIGUSR2);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &Blocked, &Before), 0);
    struct sigaction Ignore {
    }, Previous{};
    Ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGUSR1, &Ignore, &Previous), 0);

    int Pipe[2];
    ASSERT_EQ(::pipe2(Pipe, O_CLOEXEC), 0);
    const pid_t Child = StartProcess({"cat", "/proc/self/status"}, "", false, Pipe[1]);
    ::close(Pipe[1]);
    ::sigaction(SIGUSR1, &Previous, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
    ASSERT_GE(Child, 0);
    std::string Status;
    char Buffer[4096];
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Status.append(Buffer, size_t(Got));
    ::close(Pipe[0]);
    EXPECT_EQ(WaitForProcess(Child), 0);

    // The C library's own two signals (between 31 and SIGRTMIN) stay ignored: no program can use them.
    uint64_t Usable = (1ull << 31) - 1;
    for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal)
        Usable |= 1ull << (Signal - 1);
    std::istringstream Lines(Status);
    int Seen = 0;
    for (std::string Line; std::getline(Lines, Line);)
        if (Line.starts_with("SigBlk:") || Line.starts_with("SigIgn:")) {
            ++Seen;
            EXPECT_EQ(std::stoull(Line.substr(7), nullptr, 16) & Usable, 0u) << Line;
        }
    EXPECT_EQ(Seen, 2) << Status;
}

// Under a limit of Tasks tasks for its user: what went wrong with a program left to run, "" when nothing.
// The superuser has no such limit: the process takes a user id of its own first, one that no other process
// running at the same time can take (their numbers differ), since the limit counts every task of the user.
std::string ForgottenProgramUnderTaskLimit(rlim_t Tasks) {
    const uid_t Spare = 40000 + uid_t(::getpid());
    if (::setresgid(Spare, Spare, Spare) != 0 || ::setresuid(Spare, Spare, Spare) != 0)
        return "cannot take a user id of its own";
    const rlimit Limit{Tasks, Tasks};
    if (::setrlimit(RLIMIT_NPROC, &Limit) != 0)
        return "cannot set the task limit";
    if (Tasks == 1) {
        errno = 0;
        if (StartProcess({"true"}) != -1 || errno != EAGAIN)
            return std::string("a start at the limit does not say so: ") + std::strerror(errno);
    }
    bool Started = false;
    try {
        Started = StartAndForget({"sleep", "0.1"});
    } catch (const std::exception& Error) {
        return std::string("the start threw, with the program running: ") + Error.what();
    }
    if (!Started)
        return kvtest::OwnChildren() == 0 ? "" : "not started, yet a program runs";
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kvtest::OwnChildren() > 0 && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return kvtest::OwnChildren() == 0 ? "" : "the program was never collected";
}

TEST(StartAndForget, ProgramIsCollectedOrNeverStartedAtTheTaskLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One task: nothing more; two: the program or its collector; three: both.
    for (const rlim_t Tasks : {1, 2, 3}) {
        SCOPED_TRACE(Tasks);
        EXPECT_EXIT(
            {
                const std::string Fault = ForgottenProgramUnderTaskLimit(Tasks);
                if (!Fault.empty())
                    std::fprintf(stderr, "%s\n", Fault.c_str());
                std::_Exit(Fault.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
