#include "platform/ShellOpen.h"

#include "platform/ChildProcess.h"

bool ShellOpen(const std::string& Target) {
    return platform::StartAndForget({"xdg-open", Target});
}
