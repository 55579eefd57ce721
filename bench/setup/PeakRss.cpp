// peak_rss OUT PROGRAM [ARGUMENT...]: runs PROGRAM and writes its peak resident size in KiB into OUT; exits
// with its exit code. The program is started from this small process, never straight from a large one:
// Linux keeps a process's peak across exec, so a program started from the benchmark would report the
// benchmark's own size whenever that is the larger.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int Argc, char** Argv) {
    if (Argc < 3) {
        std::fputs("usage: peak_rss OUT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::execvp(Argv[2], Argv + 2);
        ::_exit(127);
    }
    int Status = 0;
    rusage Usage{};
    if (Pid < 0 || ::wait4(Pid, &Status, 0, &Usage) != Pid)
        return 126;
    if (FILE* Out = std::fopen(Argv[1], "w")) {
        std::fprintf(Out, "%ld\n", Usage.ru_maxrss);
        std::fclose(Out);
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 125;
}
