/*
 * Works out the user's data, configuration and desktop folders from the environment, giving ""
 * when no usable base is known. The desktop comes from an external tool first; if its answer is no
 * absolute path, user-dirs.dirs under ConfigFolder is searched, so XDG_CONFIG_HOME steers that
 * fallback too. Nothing is cached: each call reads the environment again.
 */
#include "platform/UserFolders.h"

#include "platform/ChildProcess.h"
#include "rtl/FileStreams.h"

#include <cstdlib>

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

// XDG_DESKTOP_DIR of user-dirs.dirs ("$HOME/..." or an absolute path), else $HOME/Desktop.
std::string DesktopByTheRules() {
    const std::string Home = Environment("HOME");
    InputFileStream Dirs(ConfigFolder() + "/user-dirs.dirs");
    for (std::string Line; std::getline(Dirs, Line);) {
        const std::string Key = "XDG_DESKTOP_DIR=\"";
        // The size check keeps the opening quote from passing as the closing one: the bare
        // 17-character key is skipped.
        if (Line.rfind(Key, 0) != 0 || Line.size() < Key.size() + 1 || Line.back() != '"')
            continue;
        std::string Value = Line.substr(Key.size(), Line.size() - Key.size() - 1);
        // With HOME=/home/u, "$HOME/Desk" loses its first five characters and becomes
        // "/home/u/Desk".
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
    std::string Desktop = FirstOutputLine({"xdg-user-dir", "DESKTOP"}, Wait);
    if (Desktop.empty() || Desktop[0] != '/')
        return DesktopByTheRules();
    // Stopping at one character keeps the root folder "/" from becoming "".
    while (Desktop.size() > 1 && Desktop.back() == '/')
        Desktop.pop_back();
    return Desktop;
}

} // namespace platform
