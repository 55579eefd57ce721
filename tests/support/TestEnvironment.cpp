// Linked into every test binary: each test process runs with Qt's offscreen platform, a settings store, a
// home and a run-time folder of its own, whether CTest or a developer starts it, so that no test touches the
// user's display, settings or home, and no two test processes share a file they change.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* FolderVariable = "KVTEST_PROCESS_FOLDER";

class TestEnvironment {
public:
    TestEnvironment() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // A death test's child runs again from the start, in the environment its parent made.
        if (std::getenv(FolderVariable) != nullptr)
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-process-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        FFolder = pattern;
        ::setenv(FolderVariable, FFolder.c_str(), 1);
        // A store that the developer names is kept.
        ::setenv("KESTROVANE_REGISTRY", (FFolder + "/registry.reg").c_str(), 0);
        const std::string home = FFolder + "/home";
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        const std::string runtime = FFolder + "/runtime";
        std::error_code error;
        std::filesystem::create_directories(home, error);
        std::filesystem::create_directory(runtime, error);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, error);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // No test talks to a session bus; without an address, a window on an X server would have D-Bus start
        // a bus of its own (dbus-launch) for every test process and wait for it.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-session-bus").c_str(), 1);
    }
    ~TestEnvironment() {
        // Forked children exit through here too; only the process that made the folder removes it.
        if (FFolder.empty() || ::getpid() != FOwner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }

private:
    std::string FFolder;
    pid_t FOwner = ::getpid();
};

TestEnvironment environment;

} // namespace
