// kv-sim started as a process of its own for a test: the path it prints, and a clean stop.
#pragma once

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kvsim {

class KvSimProcess {
public:
    // Runs <build>/bin/kv-sim with the arguments and waits for the path it prints.
    explicit KvSimProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(KV_BINARY_DIR) + "/bin/kv-sim";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char c;
        while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            FPath += c;
        ::close(out[0]);
        if (spawned != 0)
            throw std::runtime_error("cannot start kv-sim");
    }
    ~KvSimProcess() { Stop(); }
    KvSimProcess(const KvSimProcess&) = delete;
    KvSimProcess& operator=(const KvSimProcess&) = delete;

    const std::string& Path() const { return FPath; }
    // Ends it as an operator would (SIGTERM); true when it then exited cleanly.
    bool Stop() {
        if (FPid <= 0)
            return FCleanExit;
        ::kill(FPid, SIGTERM);
        int status = 0;
        FCleanExit = ::waitpid(FPid, &status, 0) == FPid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        FPid = -1;
        return FCleanExit;
    }

private:
    pid_t FPid = -1;
    std::string FPath;
    bool FCleanExit = false;
};

} // namespace kvsim
