// Other programs started from an argument vector, never from a shell command line, and watched until they
// end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the program Args[0] (looked up through PATH when it has no "/") with the arguments, the caller's
// environment, standard input from /dev/null, no descriptor of the caller's beyond the standard three, no
// signal blocked and none ignored, in Folder ("" for the caller's). With OwnGroup it leads a process group
// of its own, so that EndProcess also ends whatever it started in turn. Its standard output goes to Output
// when that is a descriptor (-1: the caller's). -1 when it cannot be started, with errno saying why (ENOENT:
// there is no such program).
pid_t StartProcess(const std::vector<std::string>& Args, const std::string& Folder = "",
                   bool OwnGroup = false, int Output = -1);

// Where StartProcess looks for the program Name first: Name itself when it holds a "/", else the first
// folder of PATH that holds a file of that name; "" when there is none (the program is not installed).
std::string FindProgram(const std::string& Name);

// Starts the program as StartProcess does and leaves it running: it may outlive its caller, and a thread of
// its own collects it when it ends. False when it cannot be started, nor its collector made.
bool StartAndForget(const std::vector<std::string>& Args, const std::string& Folder = "");

// The exit code once the process has ended (-1 when a signal ended it); nothing while it runs. The process
// is reaped by the call that sees it end.
std::optional<int> ProcessExitCode(pid_t Process);

// Blocks until the process ends; its exit code as above.
int WaitForProcess(pid_t Process);

// Whether the process has ended, without reaping it: EndProcess can still end what it left running.
bool HasEnded(pid_t Process);

// Kills a process that has not ended, with its group when it was started with one of its own (also what
// an ended leader left running in it), and reaps it; its exit code as above.
int EndProcess(pid_t Process);

// The first line that the program Args[0] prints, started as StartProcess does in a group of its own; "" when
// it cannot run, fails, prints no line a path fits in, or has not ended within a few seconds. Nothing after
// the first line is read: a program that goes on printing meets a closed pipe. The program is ended with
// whatever it started, at the latest by the deadline. Wait, when given, spends the time between two looks
// (the caller's windows stay alive meanwhile).
std::string FirstOutputLine(const std::vector<std::string>& Args,
                            const std::function<void(int64_t Milliseconds)>& Wait = nullptr);

// Whether the file is a Windows program (its first bytes are the "MZ" of an executable for Windows), which
// this platform cannot run.
bool IsWindowsProgram(const std::string& Path);

} // namespace platform
