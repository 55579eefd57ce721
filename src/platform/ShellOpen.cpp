#include "platform/ShellOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool ShellOpen(const std::string& Target) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Every file is opened close-on-exec; this also keeps out any descriptor a library opened otherwise.
    posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
    char* const Arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(Target.c_str()), nullptr};
    pid_t Child = 0;
    const int Started = ::posix_spawnp(&Child, "xdg-open", &Actions, nullptr, Arguments, environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Started != 0)
        return false;
    // The opener may outlive the window that asked; someone must still collect it.
    std::thread([Child] {
        int Status = 0;
        while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
