// Linked into every test binary: each test process runs with Qt's offscreen platform and a settings store of
// its own, whether CTest or a developer starts it, so no test touches the user's display or settings.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TestEnvironment {
public:
    TestEnvironment() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (std::getenv("KESTROVANE_REGISTRY") != nullptr)
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-registry-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        FFolder = pattern;
        ::setenv("KESTROVANE_REGISTRY", (FFolder + "/registry.reg").c_str(), 1);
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
