/*
 * Runs the desktop's helper programs; ShellHasProgramFor asks for the file's type, then for that
 * type's program, and an empty first answer skips the second question.
 */
#include "platform/ShellOpen.h"

#include "platform/ChildProcess.h"

bool ShellOpen(const std::string& Target) {
    return platform::StartAndForget({"xdg-open", Target});
}

bool ShellHasProgramFor(const std::string& Path, const std::function<void(int64_t)>& Wait) {
    const std::string Type = platform::FirstOutputLine({"xdg-mime", "query", "filetype", Path}, Wait);
    return !Type.empty() && !platform::FirstOutputLine({"xdg-mime", "query", "default", Type}, Wait).empty();
}
